/*
 * Keeps two process-wide values, the executable path and the data path, and reads, writes and
 * tests files relative to that data path. init fills both once, and register_dir and
 * register_archive then extend the data path with further native folders or archives. project_path
 * builds a project's path from its data folders, the folders of each project listed in its
 * dependencies.txt, and its resource archive. The folder helpers at the end do the real work: each
 * joins a folder path and a name and calls the matching method of path.
 */
#include "util/fs/file_system.h"

#include "util/exception.h"
#include "util/fs/path.h"
#include "util/log.h"
#include "util/project_config.h"
#include "util/string_codecs.h"

#include <boost/format.hpp>

#include <sstream>

namespace corvane::fs {

namespace {

// Both values are function-local statics, so they are built on first use whatever order the
// statics of other files start in.
std::string& executable() {
    static std::string stored;
    return stored;
}

path& data_path() {
    static path stored;
    return stored;
}

path project_data_folders(const std::string& project) {
    return path(boost::str(boost::format("BASE/data/%s|BASE/intermediate/data/%s") % project % project));
}

// Only a missing dependencies.txt is tolerated, with a warning and an empty list; every other
// error from the read propagates.
std::string dependency_list(const path& folders) {
    try {
        return read_text_file(folders, "dependencies.txt");
    } catch (const file_not_found&) {
        log_warning("No dependencies.txt.");
        return "";
    }
}

} // namespace

void init(const std::string& executable_path) {
    // An empty stored executable means not yet initialised, so a call with an empty argument
    // leaves the guard open for a later call.
    if (!executable().empty())
        return;
    executable() = executable_path;
    data_path() = project_path(project_config::project_id_string);
}

path project_path(const std::string& project) {
    log_info("Initializing project path: %s", project);
    path result = project_data_folders(project);
    // The dependency list is read once, before the loop, from the project's own folders; the
    // dependencies' own dependencies.txt files are never read. Order: project folders, then each
    // listed project in file order, then the archive last.
    std::istringstream lines(dependency_list(result));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        log_info("Adding to project path: %s", line);
        result |= project_data_folders(line);
    }
    result |= path(boost::str(boost::format("BASE/res/%s.lanthorn") % project));
    return result;
}

void register_dir(const std::string& folder) {
    log_info("Registering directory: %s", folder);
    data_path() |= path_from_native(folder);
}

bool register_archive(const std::string& file) {
    log_info("Registering resource file: %s", file);
    const path archive_file = path_from_native(file);
    // A missing file returns false and leaves the data path unchanged.
    if (!archive_file.exists())
        return false;
    data_path() |= archive_file;
    return true;
}

path get_data_path() {
    return data_path();
}

void read(const std::string& name, std::string& out) {
    out = read_file(data_path(), name);
}

void read_text(const std::string& name, std::string& out) {
    read(name, out);
    // The bytes are read raw and then converted with as_utf8.
    out = as_utf8(out);
}

void write(const std::string& name, const std::string& data) {
    write_file(data_path(), name, data);
}

bool exists(const std::string& name) {
    return file_exists(data_path(), name);
}

std::string read_file(const path& folder, const std::string& name) {
    return (folder / name).read();
}

std::string read_text_file(const path& folder, const std::string& name) {
    return (folder / name).read_text();
}

void write_file(const path& folder, const std::string& name, const std::string& data) {
    (folder / name).write(data);
}

bool file_exists(const path& folder, const std::string& name) {
    return (folder / name).exists();
}

} // namespace corvane::fs
