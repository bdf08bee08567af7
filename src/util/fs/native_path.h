#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace corvane {

// Helpers on native paths for code that touches the disk directly.
boost::filesystem::path as_path(const std::string& name);
// The path of name, after every missing folder of its parent has been created.
// For a name ending in "/" that is the named folder itself.
boost::filesystem::path as_valid_path(const std::string& name);
std::string path_as_string(const boost::filesystem::path& p);

} // namespace corvane
