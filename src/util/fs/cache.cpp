/*
 * Holds the process-wide table of named roots and a cache from path texts to nodes. get_node
 * resolves a text by recursing on everything before its last slash until one component is left,
 * which must name a root. "BASE/data/x" therefore builds "BASE/data" and "BASE" first. The cache
 * holds weak references, so a node lives only while something holds it.
 */
#include "util/fs/cache.h"

#include "util/fs/dir_archive.h"
#include "util/fs/node.h"
#include "util/log.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

namespace corvane::fs {

namespace {

std::string program_base_folder() {
    // SDL returns a string the caller must free with SDL_free. On failure, the empty folder makes
    // dir_archive use paths relative to the working folder.
    char* const base = SDL_GetBasePath();
    if (!base) {
        log_error("Unable to find the program's base folder (%s); using the working folder.", SDL_GetError());
        return "";
    }
    const std::string folder(base);
    SDL_free(base);
    return folder;
}

} // namespace

std::shared_ptr<archive> make_base_archive(const std::string& base_folder) {
    auto base = std::make_shared<dir_archive>(base_folder);
    if (!base->exists("base_dir.txt"))
        return base;
    std::string named = base->read_text("base_dir.txt");
    // Only the final line feed is dropped, so a carriage return before it would stay in the name.
    if (!named.empty() && named.back() == '\n')
        named.pop_back();
    return std::make_shared<dir_archive>(named);
}

root_table& get_roots() {
    static root_table roots;
    static bool made = false;
    if (!made) {
        // The flag is set before the roots are made, because create_root_node calls get_roots
        // again, which would otherwise recurse without end.
        made = true;
        create_root_node("ROOT", std::make_shared<dir_archive>("/"));
        create_root_node("PWD", std::make_shared<dir_archive>(""));
        create_root_node("BASE", make_base_archive(program_base_folder()));
    }
    return roots;
}

void create_root_node(const std::string& name, std::shared_ptr<archive> archive) {
    auto root = std::make_shared<node>(name, std::move(archive));
    get_roots()[name] = root;
    // A later lookup must find this root, not one it replaced that children still hold.
    const auto cached = get_cache().find(name);
    if (cached != get_cache().end())
        cached->second = root;
}

node_cache& get_cache() {
    static node_cache cache;
    return cache;
}

std::shared_ptr<node> get_node(const std::string& text) {
    if (text.empty())
        return {};
    // operator[] inserts an empty entry for a new text, and lock() reports that entry as dead.
    std::weak_ptr<node>& entry = get_cache()[text];
    if (std::shared_ptr<node> alive = entry.lock())
        return alive;
    std::shared_ptr<node> made;
    // The text is split at its last slash: "BASE/a/b" gets parent "BASE/a" and name "b".
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos) {
        const root_table& roots = get_roots();
        const auto root = roots.find(text);
        // An unknown root returns empty but leaves its empty cache entry in place.
        if (root == roots.end())
            return {};
        made = root->second;
    } else {
        made = std::make_shared<node>(get_node(text.substr(0, slash)), text.substr(slash + 1), text);
    }
    // Element references of the map stay valid while the lookups above insert entries.
    entry = made;
    return made;
}

void sync() {
    // Only nodes in the cache that are still alive are synced. A root that get_node has never
    // looked up is not in the cache.
    for (const auto& [text, entry] : get_cache())
        if (const std::shared_ptr<node> alive = entry.lock())
            alive->sync();
}

} // namespace corvane::fs
