#pragma once

#include "util/fs/archive.h"

#include <memory>

namespace corvane::fs {

// Several archives acting as one: reads try the members in the order they were added,
// listings merge them, writes go to the first directory archive added.
class compound_archive : public archive {
public:
    compound_archive() = default;

    using archive::read;
    void read(const std::string& name, std::string& out) override;
    bool exists(const std::string& name) override;
    void write(const std::string& name, const std::string& data) override;
    std::vector<std::string> list_files(const std::string& prefix) override;
    void flush() override;

    // Appends the resource archive of a native file when it opens; false otherwise.
    bool add_res_archive(const std::string& file);
    // Appends a directory archive over a native folder; the first one takes the writes.
    void add_dir_archive(const std::string& root);
    // Appends any archive, read after those added before it.
    void add_archive(std::shared_ptr<archive> member);
    // Drops every archive, so the archives added next make a new search order.
    void clear();

private:
    std::vector<std::shared_ptr<archive>> archives_;
    std::shared_ptr<archive> writer_;
};

} // namespace corvane::fs
