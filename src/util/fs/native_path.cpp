/*
 * Converts between strings and native paths, creates missing parent folders before a write, and
 * follows chains of symbolic links.
 */
#include "util/fs/native_path.h"

#include <boost/filesystem/operations.hpp>

namespace corvane {
namespace {

constexpr int max_links = 40;

} // namespace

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

std::string followed_links(const std::string& name) {
    boost::filesystem::path path = name;
    boost::system::error_code error;
    // The walk stops after max_links steps, on the first error, or at a name that is not a link,
    // and it returns the last path reached.
    for (int link = 0; link < max_links && boost::filesystem::is_symlink(path, error); ++link) {
        const boost::filesystem::path target = boost::filesystem::read_symlink(path, error);
        if (error)
            break;
        // A relative link target is taken from the link's own folder.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.string();
}

} // namespace corvane
