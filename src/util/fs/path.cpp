/*
 * Builds virtual-file-system paths as lists of shared nodes and runs file operations over them.
 * Text becomes nodes through get_node, and every step that adds or extends entries ends in
 * remove_duplicate_nodes. Reads, existence checks, listings and streams walk the alternatives in
 * order. Writes use only the first alternative, while removal reaches every alternative and every
 * companion. path_from_boost_path maps a native file name to a path under ROOT.
 */
#include "util/fs/path.h"

#include "util/exception.h"
#include "util/fs/archive.h"
#include "util/fs/cache.h"
#include "util/fs/native_path.h"
#include "util/fs/node.h"
#include "util/string_codecs.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace corvane::fs {

namespace bfs = boost::filesystem;

namespace {

using node_list = std::vector<std::shared_ptr<node>>;

// A text for which get_node yields no node is dropped silently, so a path can hold fewer entries
// than it had pieces of text.
void append_node(node_list& list, const std::string& text) {
    if (std::shared_ptr<node> found = get_node(text))
        list.push_back(std::move(found));
}

// std::unique compares the shared pointers, so only runs of the same node object shrink to one;
// the same node at two distant places stays twice.
void drop_adjacent_duplicates(node_list& list) {
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Replaces each entry by the node of its text extended with separator and s; entries
// whose new text names nothing (a root name run on into a plain name) are dropped.
void extend_texts(node_list& list, const char* separator, const std::string& s) {
    node_list extended;
    extended.reserve(list.size());
    for (const std::shared_ptr<node>& entry : list)
        append_node(extended, entry->text() + separator + s);
    list = std::move(extended);
}

// Whole components are compared, so a name such as "a..b" does not count.
bool has_parent_step(const bfs::path& p) {
    return std::any_of(p.begin(), p.end(), [](const bfs::path& part) { return part == ".."; });
}

} // namespace

// Splits only on "|", so "&" stays part of a piece. For "a||b|" the pieces are "a" and "b"; the
// empty pieces between and after the bars fail end > start.
path::path(const std::string& text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        const std::size_t end = bar == std::string::npos ? text.size() : bar;
        if (end > start)
            append_node(alternatives_, text.substr(start, end - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    remove_duplicate_nodes();
}

// Extends companions as well as alternatives, then collapses neighbouring entries that now resolve
// to the same node.
void path::append_to_entries(const char* separator, const std::string& s) {
    extend_texts(alternatives_, separator, s);
    extend_texts(companions_, separator, s);
    remove_duplicate_nodes();
}

path& path::operator+=(const std::string& s) {
    append_to_entries("", s);
    return *this;
}

path& path::operator/=(const std::string& s) {
    append_to_entries("/", s);
    return *this;
}

path& path::operator|=(const path& other) {
    // Copies first: other may be this path.
    const node_list alternatives = other.alternatives_;
    const node_list companions = other.companions_;
    // The other path's alternatives go after this path's own, so a read still tries this path's
    // entries first.
    alternatives_.insert(alternatives_.end(), alternatives.begin(), alternatives.end());
    companions_.insert(companions_.end(), companions.begin(), companions.end());
    remove_duplicate_nodes();
    return *this;
}

// Unlike |=, the other path's alternatives also land among the companions, so remove reaches them
// but read, write and exists never do.
path& path::operator&=(const path& other) {
    const node_list alternatives = other.alternatives_;
    const node_list companions = other.companions_;
    companions_.insert(companions_.end(), alternatives.begin(), alternatives.end());
    companions_.insert(companions_.end(), companions.begin(), companions.end());
    remove_duplicate_nodes();
    return *this;
}

path path::operator/(const std::string& s) const {
    path result(*this);
    result /= s;
    return result;
}

path path::operator&(const path& other) const {
    path result(*this);
    result &= other;
    return result;
}

bool path::operator!() const {
    return alternatives_.empty() && companions_.empty();
}

// Entries without a parent are left out, so the parent of a path made only of roots is empty.
path path::parent() const {
    path result;
    for (const std::shared_ptr<node>& entry : alternatives_)
        if (entry->parent())
            result.alternatives_.push_back(entry->parent());
    for (const std::shared_ptr<node>& entry : companions_)
        if (entry->parent())
            result.companions_.push_back(entry->parent());
    result.remove_duplicate_nodes();
    return result;
}

// Only the first alternative's name counts: "a.tar.gz" gives "gz", while ".profile", "a." and a
// name without a dot give "".
std::string path::get_extension() const {
    if (alternatives_.empty())
        return "";
    const std::string& last = alternatives_.front()->name();
    const std::size_t dot = last.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return "";
    return last.substr(dot + 1);
}

// Alternatives come first, joined by "|", then each companion after "&", as in "A|B&C"; the
// constructor does not turn "&" pieces back into companions.
std::string path::str() const {
    std::string text;
    for (std::size_t i = 0; i < alternatives_.size(); ++i) {
        if (i > 0)
            text += '|';
        text += alternatives_[i]->text();
    }
    for (const std::shared_ptr<node>& entry : companions_)
        text += '&' + entry->text();
    return text;
}

bool path::exists() const {
    return std::any_of(alternatives_.begin(), alternatives_.end(),
                       [](const std::shared_ptr<node>& entry) { return entry->exists(); });
}

// Only file_not_found moves on to the next alternative; any other exception leaves at once. With
// no alternatives, file_not_found names the whole path.
std::string path::read() const {
    for (const std::shared_ptr<node>& entry : alternatives_) {
        try {
            return entry->read();
        } catch (const file_not_found&) {
            // The next alternative may have it.
        }
    }
    BOOST_THROW_EXCEPTION(file_not_found(str()));
}

std::string path::read_text() const {
    return as_utf8(read());
}

void path::write(const std::string& data) const {
    // A path without alternatives has no place for the data, companions or not.
    if (alternatives_.empty())
        BOOST_THROW_EXCEPTION(file_not_found(str()));
    alternatives_.front()->write(data);
}

// write throws on an empty path, so front() is reached only when an alternative exists.
void path::write_now(const std::string& data) const {
    write(data);
    alternatives_.front()->flush_file_archive();
}

void path::remove() const {
    for (const std::shared_ptr<node>& entry : alternatives_)
        entry->remove();
    for (const std::shared_ptr<node>& entry : companions_)
        entry->remove();
}

// A single alternative's list keeps the node's own order; several lists are merged, sorted and
// stripped of repeated names.
std::vector<std::string> path::list_files() const {
    if (alternatives_.empty())
        return {};
    if (alternatives_.size() == 1)
        return alternatives_.front()->list_files();
    std::vector<std::string> names;
    for (const std::shared_ptr<node>& entry : alternatives_) {
        std::vector<std::string> more = entry->list_files();
        names.insert(names.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::streambuf* path::open_streambuf(std::uint8_t mode) const {
    // A write goes to the first alternative only; a read takes the first that opens.
    const std::size_t tried =
        (mode & mode_write) ? std::min<std::size_t>(1, alternatives_.size()) : alternatives_.size();
    for (std::size_t i = 0; i < tried; ++i) {
        try {
            return alternatives_[i]->open_streambuf(mode);
        } catch (const file_not_found& missing) {
            // A refusal is logged, not thrown; other exceptions pass through.
            missing.log(log_level::warning);
        }
    }
    return nullptr;
}

void path::remove_duplicate_nodes() {
    drop_adjacent_duplicates(alternatives_);
    drop_adjacent_duplicates(companions_);
}

path path_from_boost_path(const bfs::path& p) {
    bfs::path full = bfs::absolute(p, bfs::initial_path());
    // ".." is resolved the way the system would, through any symbolic link before it.
    if (has_parent_step(full)) {
        boost::system::error_code failed;
        bfs::path resolved = bfs::weakly_canonical(full, failed);
        // When weakly_canonical fails, the path is only tidied lexically, so a/b/../c becomes a/c
        // without asking the disk.
        full = failed ? full.lexically_normal() : resolved;
    }
    // Empty and "." components (a doubled or final separator) name nothing of their own.
    path result("ROOT");
    std::string rest;
    // relative_path drops the root name and root directory, so /home/u/./game gives the parts
    // home, u, . and game, and the text ROOT/home/u/game.
    for (const bfs::path& part : full.relative_path()) {
        if (part.empty() || part == ".")
            continue;
        rest += rest.empty() ? "" : "/";
        rest += part.native();
    }
    // A native root alone leaves rest empty, and the result is ROOT itself.
    if (!rest.empty())
        result /= rest;
    return result;
}

path path_from_native(const std::string& name) {
    return path_from_boost_path(as_path(name));
}

} // namespace corvane::fs
