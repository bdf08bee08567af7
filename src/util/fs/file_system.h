#pragma once

#include <string>

namespace corvane::fs {

class path;

// Builds the process's data path from the project id; later calls do nothing. A call
// with an empty argument does not count.
void init(const std::string& executable_path);
// The project's data folder, its intermediate data folder, those of the projects named
// in its "dependencies.txt", and its resource archive read as a folder.
path project_path(const std::string& project);
void register_dir(const std::string& folder);
// False, and the data path unchanged, when the file does not exist.
bool register_archive(const std::string& file);
path get_data_path();

// Files by name relative to the data path.
void read(const std::string& name, std::string& out);
void read_text(const std::string& name, std::string& out);
void write(const std::string& name, const std::string& data);
bool exists(const std::string& name);

// Files by name relative to any folder path.
std::string read_file(const path& folder, const std::string& name);
std::string read_text_file(const path& folder, const std::string& name);
void write_file(const path& folder, const std::string& name, const std::string& data);
bool file_exists(const path& folder, const std::string& name);

} // namespace corvane::fs
