/*
 * Default behaviour for archive kinds. write, remove and rename all go through refuse, which logs
 * the text and then throws it, so nothing is changed. The read helpers and list_files_in_dir are
 * built on the pure virtual read and list_files. open_streambuf loads the whole file into a memory
 * buffer.
 */
#include "util/fs/archive.h"

#include "util/exception.h"
#include "util/log.h"
#include "util/string_codecs.h"

#include <boost/format.hpp>

#include <sstream>

namespace corvane::fs {

namespace {

// The text is logged before the throw, so the refusal shows in the log even when a caller catches
// the exception.
[[noreturn]] void refuse(const std::string& text) {
    log(log_level::error, text);
    BOOST_THROW_EXCEPTION(error(text));
}

} // namespace

void archive::write(const std::string& name, const std::string&) {
    refuse(boost::str(boost::format("Cannot write file '%s': archive not configured for writing.") % name));
}

void archive::remove(const std::string& name) {
    refuse(boost::str(boost::format("Cannot remove file '%s': archive not configured for writing.") % name));
}

void archive::rename(const std::string& from, const std::string& to) {
    refuse(boost::str(boost::format("Cannot rename file '%s' to '%s': archive not configured for writing.") %
                      from % to));
}

std::vector<std::string> archive::list_files_in_dir(const std::string& dir) {
    std::vector<std::string> names = list_files(dir + "/");
    // The prefix and its slash are removed: dir "maps" turns "maps/a/b.txt" into "a/b.txt".
    for (std::string& name : names)
        name.erase(0, dir.size() + 1);
    return names;
}

// Nothing is queued by default, so flushing has nothing to do.
void archive::flush() {}

std::streambuf* archive::open_streambuf(const std::string& name, std::uint8_t mode) {
    if (mode & mode_write)
        refuse(boost::str(
            boost::format("Cannot open file '%s' for writing: archive not configured for writing.") % name));
    std::string content;
    read(name, content);
    // In text mode the bytes pass through as_utf8 before they are buffered.
    if (mode & mode_text)
        content = as_utf8(content);
    // The buffer holds its own copy of the content, and the caller must delete it.
    return new std::stringbuf(std::move(content), std::ios::in | std::ios::out);
}

std::string archive::read(const std::string& name) {
    std::string out;
    read(name, out);
    return out;
}

std::string archive::read_text(const std::string& name) {
    return as_utf8(read(name));
}

void archive::read_text(const std::string& name, std::string& out) {
    read(name, out);
    out = as_utf8(out);
}

} // namespace corvane::fs
