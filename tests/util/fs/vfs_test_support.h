/*
 * Test doubles for the virtual file system: memory_archive keeps members in a std::map and records
 * removals and flushes, and scoped_root mounts an archive under a root name for the life of one
 * object. Tests mount memory archives with scoped_root and then reach them through fs::path.
 */
#pragma once

#include "util/exception.h"
#include "util/fs/archive.h"
#include "util/fs/cache.h"
#include "util/fs/node.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane::fs::testing {

// Files in memory, with one name that reads as damaged and counts of what was asked.
class memory_archive : public archive {
public:
    explicit memory_archive(std::map<std::string, std::string> initial = {}) : files(std::move(initial)) {}

    using archive::read;
    void read(const std::string& name, std::string& out) override {
        // The damaged name throws data_error before any lookup, so it fails even when files also
        // holds it.
        if (name == damaged)
            BOOST_THROW_EXCEPTION(data_error("damaged member"));
        const auto found = files.find(name);
        if (found == files.end())
            BOOST_THROW_EXCEPTION(file_not_found(name));
        out = found->second;
    }
    void write(const std::string& name, const std::string& data) override { files[name] = data; }
    void remove(const std::string& name) override {
        // Every removal is recorded in call order, whether or not the name was present.
        removed.push_back(name);
        files.erase(name);
    }
    bool exists(const std::string& name) override { return files.count(name) != 0; }
    std::vector<std::string> list_files(const std::string& prefix) override {
        std::vector<std::string> names;
        // Walking the map yields the matching names in byte order.
        for (const auto& [name, data] : files)
            if (name.compare(0, prefix.size(), prefix) == 0)
                names.push_back(name);
        return names;
    }
    void flush() override { ++flushes; }

    std::map<std::string, std::string> files;
    std::string damaged;
    std::vector<std::string> removed;
    int flushes = 0;
};

// Enters a root over an archive while it lives, then puts back the root it replaced
// (or removes the name when there was none).
class scoped_root {
public:
    scoped_root(const std::string& name, std::shared_ptr<archive> archive) : name_(name) {
        const auto found = get_roots().find(name);
        if (found != get_roots().end())
            previous_ = found->second->directory_archive();
        create_root_node(name, std::move(archive));
    }
    ~scoped_root() {
        if (previous_)
            create_root_node(name_, previous_);
        else
            get_roots().erase(name_);
    }
    // Copying is deleted so that one root is never restored or erased twice.
    scoped_root(const scoped_root&) = delete;
    scoped_root& operator=(const scoped_root&) = delete;

private:
    std::string name_;
    std::shared_ptr<archive> previous_;
};

} // namespace corvane::fs::testing
