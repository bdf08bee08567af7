#include "util/fs/native_path.h"

#include <boost/filesystem/operations.hpp>

namespace corvane {

boost::filesystem::path as_path(const std::string& name) {
    return boost::filesystem::path(name);
}

boost::filesystem::path as_valid_path(const std::string& name) {
    boost::filesystem::path p = as_path(name);
    const boost::filesystem::path parent = p.parent_path();
    if (!parent.empty())
        boost::filesystem::create_directories(parent);
    return p;
}

std::string path_as_string(const boost::filesystem::path& p) {
    return p.native();
}

} // namespace corvane
