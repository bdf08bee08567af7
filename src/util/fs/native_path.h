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
// Where a name really leads: the target of a symbolic link at that name, followed to the
// end of a chain of links (as many as the system itself follows in one path), else the
// name itself. Writers that replace a file through a fresh copy write there, so a link
// keeps pointing at what it pointed at and its target receives the new content.
std::string followed_links(const std::string& name);

} // namespace corvane
