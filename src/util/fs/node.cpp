/*
 * Models a tree of names whose files live in archives. Each node finds its holder lazily.
 * resolve_as_file takes the parent's own directory archive, or else the parent's holder with the
 * parent's name as a prefix. resolve_as_dir also tries to open the node's content as a
 * res_archive, so that an archive file acts as a folder for its children. invalidate clears these
 * results so they are worked out again on next use.
 */
#include "util/fs/node.h"

#include "util/exception.h"
#include "util/fs/archive.h"
#include "util/fs/res_archive.h"

namespace corvane::fs {

// The root counts as resolved but has no file archive, so read or write on the root itself throws
// file_not_found.
node::node(const std::string& root_name, std::shared_ptr<archive> directory_archive)
    : name_(root_name), text_(root_name), file_resolved_(true), dir_resolved_(true),
      directory_archive_(std::move(directory_archive)) {}

node::node(std::shared_ptr<node> parent, const std::string& name, const std::string& text)
    : parent_(std::move(parent)), name_(name), text_(text) {}

void node::resolve_as_file() {
    if (file_resolved_)
        return;
    if (parent_) {
        // Resolution recurses up through the parents, so each ancestor is resolved as a folder
        // first.
        parent_->resolve_as_dir();
        if (parent_->directory_archive_) {
            file_archive_ = parent_->directory_archive_;
            archive_name_ = name_;
        } else {
            file_archive_ = parent_->file_archive_;
            // For example, a parent with name "maps" inside a res_archive gives its child "a.txt"
            // the archive name "maps/a.txt".
            archive_name_ = parent_->archive_name_ + "/" + name_;
        }
    }
    file_resolved_ = true;
}

void node::resolve_as_dir() {
    if (dir_resolved_)
        return;
    resolve_as_file();
    try {
        auto opened = std::make_shared<res_archive>(open_streambuf(mode_read));
        // Only an archive that actually opened is kept; otherwise the node stays a plain name.
        if (opened->is_open())
            directory_archive_ = std::move(opened);
    } catch (const file_not_found&) {
        // No file, or a folder: the node stays a plain name inside its parent's archive.
    }
    dir_resolved_ = true;
}

archive& node::holder() const {
    if (!file_archive_)
        BOOST_THROW_EXCEPTION(file_not_found(text_));
    return *file_archive_;
}

std::streambuf* node::open_streambuf(std::uint8_t mode) {
    resolve_as_file();
    return holder().open_streambuf(archive_name_, mode);
}

std::string node::read() {
    resolve_as_file();
    return holder().read(archive_name_);
}

bool node::exists() {
    resolve_as_file();
    // Answers false instead of throwing when the node has no holder.
    return file_archive_ && file_archive_->exists(archive_name_);
}

void node::write(const std::string& data) {
    resolve_as_file();
    holder().write(archive_name_, data);
}

void node::flush_file_archive() {
    resolve_as_file();
    holder().flush();
}

void node::remove() {
    resolve_as_file();
    if (file_archive_)
        file_archive_->remove(archive_name_);
}

std::vector<std::string> node::list_files() {
    resolve_as_dir();
    // Every member of the folder's own archive; for a directory archive that is the
    // same as listing the folder itself.
    if (directory_archive_)
        return directory_archive_->list_files("");
    if (file_archive_)
        return file_archive_->list_files_in_dir(archive_name_);
    return {};
}

void node::invalidate() noexcept {
    // The root is never invalidated, so it keeps its directory archive.
    if (!parent_)
        return;
    file_resolved_ = false;
    dir_resolved_ = false;
    archive_name_.clear();
    directory_archive_.reset();
    file_archive_.reset();
}

void node::sync() {
    // Flushes only the node's own directory archive and does not resolve the node first.
    if (directory_archive_)
        directory_archive_->flush();
}

} // namespace corvane::fs
