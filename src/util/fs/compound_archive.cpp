/*
 * Joins member archives in the order they were added. read returns from the first member that does
 * not throw file_not_found, and exists asks each member in turn. list_files merges the sorted
 * listings, flush reaches every member, and write goes to writer_. writer_ is set only by
 * add_dir_archive, for its first call since the last clear. A directory archive passed to
 * add_archive never takes the writes.
 */
#include "util/fs/compound_archive.h"

#include "util/exception.h"
#include "util/fs/dir_archive.h"
#include "util/fs/res_archive.h"

#include <algorithm>
#include <iterator>

namespace corvane::fs {

void compound_archive::read(const std::string& name, std::string& out) {
    for (const auto& member : archives_) {
        try {
            // Only file_not_found moves on to the next member; any other exception leaves this
            // call.
            member->read(name, out);
            return;
        } catch (const file_not_found&) {
        }
    }
    BOOST_THROW_EXCEPTION(file_not_found(name));
}

bool compound_archive::exists(const std::string& name) {
    return std::any_of(archives_.begin(), archives_.end(),
                       [&](const auto& member) { return member->exists(name); });
}

void compound_archive::write(const std::string& name, const std::string& data) {
    // With no writer, the base class refuses the write.
    if (writer_)
        writer_->write(name, data);
    else
        archive::write(name, data);
}

std::vector<std::string> compound_archive::list_files(const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& member : archives_) {
        const std::vector<std::string> more = member->list_files(prefix);
        std::vector<std::string> merged;
        merged.reserve(names.size() + more.size());
        // Each member's listing is sorted, so merging keeps the whole list sorted. For example,
        // ["a","c"] and ["b","c"] give ["a","b","c","c"].
        std::merge(std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()), more.begin(),
                   more.end(), std::back_inserter(merged));
        names = std::move(merged);
    }
    // Sorting puts duplicates next to each other, so unique leaves each name once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void compound_archive::flush() {
    for (const auto& member : archives_)
        member->flush();
}

bool compound_archive::add_res_archive(const std::string& file) {
    auto member = std::make_shared<res_archive>(file);
    // An archive that failed to open is dropped, and the search order is unchanged.
    if (!member->is_open())
        return false;
    archives_.push_back(std::move(member));
    return true;
}

void compound_archive::clear() {
    // The writer is reset too, so the next add_dir_archive takes the writes.
    archives_.clear();
    writer_.reset();
}

void compound_archive::add_dir_archive(const std::string& root) {
    auto member = std::make_shared<dir_archive>(root);
    if (!writer_)
        writer_ = member;
    archives_.push_back(std::move(member));
}

void compound_archive::add_archive(std::shared_ptr<archive> member) {
    archives_.push_back(std::move(member));
}

} // namespace corvane::fs
