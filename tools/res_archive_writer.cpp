/*
 * Builds a resource archive in memory and gathers a folder's files as its members.
 * write_res_archive writes the magic, plus a version number except in the legacy form, then the
 * stored bytes of each member back to back, then an index with one record per member, and last the
 * index position and the base offset. Each record holds the name, the data position relative to
 * the base offset, and the stored and original sizes. Depending on the version it also holds a
 * compressed flag and a SHA-512 of the stored bytes. read_folder supplies members sorted by name,
 * all with the same compress setting.
 */
#include "res_archive_writer.h"

#include "util/exception.h"
#include "util/fs/res_archive_format.h"
#include "util/lzma.h"
#include "util/save_load.h"
#include "util/string_codecs.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace corvane::tools {

namespace bfs = boost::filesystem;
namespace format = fs::res_format;

namespace {

// The range check comes before the base is subtracted. The subtraction is unsigned, so a position
// below the base wraps modulo 2^32: position 10 with base 100 stores 4294967206.
std::uint32_t u32_position(std::uint64_t pos, std::uint32_t base) {
    if (pos > std::numeric_limits<std::uint32_t>::max())
        BOOST_THROW_EXCEPTION(error("Archive too large for 32-bit positions"));
    return static_cast<std::uint32_t>(pos) - base;
}

void save_u32(std::ostream& out, std::uint32_t value) {
    save(out, static_cast<unsigned int>(value));
}

std::uint32_t size32(const std::string& data) {
    return u32_position(data.size(), 0);
}

// Recurses depth-first and prefixes entries of a subdirectory with "name/". Entries that are
// neither directories nor regular files are left out.
void collect(const bfs::path& folder, const std::string& stem, std::vector<std::string>& names) {
    for (const bfs::directory_entry& entry : bfs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.')
            continue;
        if (bfs::is_directory(entry.status()))
            collect(entry.path(), stem + name + "/", names);
        else if (bfs::is_regular_file(entry.status()))
            names.push_back(stem + name);
    }
}

std::string read_file(const bfs::path& file) {
    std::ifstream in(file.native(), std::ios::binary);
    if (!in)
        BOOST_THROW_EXCEPTION(error("Cannot read " + file.native()));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

res_written write_res_archive(const std::vector<res_member>& members, const res_write_options& options) {
    // Any negative version selects the legacy form, not only -1.
    const int version = options.version < 0 ? format::legacy_version : options.version;
    std::ostringstream out(std::ios::binary);
    if (version == format::legacy_version) {
        out << format::legacy_magic;
    } else {
        out << format::magic;
        save(out, version);
    }

    res_written written;
    std::vector<std::string> stored;
    for (const res_member& member : members) {
        if (member.compress && !format::has_compressed_field(version))
            BOOST_THROW_EXCEPTION(error("The older archive form cannot hold compressed members"));
        stored.push_back(member.compress ? lzma_compress(member.data) : member.data);
        // Positions kept in written are absolute within the output; the base offset is applied
        // only where they are stored in the index.
        const std::uint64_t pos = static_cast<std::uint64_t>(out.tellp());
        written.members.push_back({member.name, 0, pos, size32(stored.back())});
        out << stored.back();
    }

    written.index_pos = static_cast<std::uint64_t>(out.tellp());
    save(out, static_cast<int>(members.size()));
    for (std::size_t i = 0; i < members.size(); ++i) {
        written.members[i].record_pos = static_cast<std::uint64_t>(out.tellp());
        save(out, members[i].name);
        save_u32(out, u32_position(written.members[i].data_pos, options.base_offset));
        save_u32(out, size32(stored[i]));
        // The size before compression is stored too, and it equals the stored size when the member
        // is not compressed.
        save_u32(out, size32(members[i].data));
        if (format::has_compressed_field(version))
            save_u32(out, members[i].compress ? 1 : 0);
        if (format::has_digest(version)) {
            // The digest covers the stored bytes, which are the compressed ones for a compressed
            // member.
            const sha512_digest digest = sha512(stored[i]);
            out.write(reinterpret_cast<const char*>(digest.data()),
                      static_cast<std::streamsize>(digest.size()));
        }
    }
    save_u32(out, u32_position(written.index_pos, options.base_offset));
    save_u32(out, options.base_offset);
    written.bytes = std::move(out).str();
    // Called only for its check, so the whole archive must fit a 32-bit size.
    size32(written.bytes);
    return written;
}

std::vector<res_member> read_folder(const std::string& folder, bool compress) {
    std::vector<std::string> names;
    collect(bfs::path(folder), "", names);
    // Sorting makes member order independent of the order in which the directory is listed.
    std::sort(names.begin(), names.end());
    std::vector<res_member> members;
    for (const std::string& name : names)
        members.push_back({name, read_file(bfs::path(folder) / name), compress});
    return members;
}

} // namespace corvane::tools
