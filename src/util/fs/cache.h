#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace corvane::fs {

class archive;
class node;

using root_table = std::map<std::string, std::shared_ptr<node>>;
// Non-owning: an entry outlives its node, and a lookup that finds it dead builds it again.
using node_cache = std::unordered_map<std::string, std::weak_ptr<node>>;

// "ROOT" over "/", "PWD" over the working folder and "BASE" over the program's base
// folder, made on the first call.
root_table& get_roots();
// Enters a root of that name over the archive, replacing any root of the name.
void create_root_node(const std::string& name, std::shared_ptr<archive> archive);
node_cache& get_cache();
// The node of a text; empty for the empty text and for a one-component text that names
// no root. A text whose first component names no root gets a node that never resolves.
std::shared_ptr<node> get_node(const std::string& text);
// Writes out every queued write of the live nodes' directory archives.
void sync();

// The directory archive over a base folder, or over the folder that its "base_dir.txt"
// names (one final line feed dropped; a relative name is taken from the working folder).
std::shared_ptr<archive> make_base_archive(const std::string& base_folder);

} // namespace corvane::fs
