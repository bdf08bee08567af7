/*
 * Opens and reads packed resource archives. open checks the 16-byte magic, finds the index through
 * the trailer at the file's end, and checks every count, length and member extent against the file
 * size; damage is thrown as damaged_index and ends in a logged close. The index is kept sorted by
 * name for binary search. Member data is read through one shared stream under the mutex, then
 * checked against its SHA-512 and unpacked if compressed.
 */
#include "util/fs/res_archive.h"

#include "util/exception.h"
#include "util/fs/native_read_buf.h"
#include "util/fs/res_archive_format.h"
#include "util/log.h"
#include "util/lzma.h"
#include "util/save_load.h"
#include "util/string_codecs.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace corvane::fs {

namespace {

// Thrown and caught inside open: the archive's index cannot be trusted.
struct damaged_index {
    const char* reason;
};

// Reads index fields while keeping count of the bytes the stream still holds, so no
// count or length is trusted beyond them.
class index_reader {
public:
    index_reader(std::istream& in, std::uint64_t left) : in_(in), left_(left) {}

    std::uint64_t left() const { return left_; }

    std::uint32_t u32() {
        take(4);
        unsigned int value = 0;
        load(in_, value);
        check();
        return value;
    }

    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

    void bytes(char* out, std::uint64_t count) {
        take(count);
        in_.read(out, static_cast<std::streamsize>(count));
        check();
    }

    // The length is compared with the bytes left before a string of that size is made, so a bogus
    // length cannot force a huge allocation.
    std::string name() {
        const std::uint32_t length = u32();
        if (length > left_)
            throw damaged_index{"name longer than the file"};
        std::string text(length, '\0');
        bytes(text.data(), length);
        return text;
    }

private:
    void take(std::uint64_t count) {
        if (count > left_)
            throw damaged_index{"index runs past the end of the file"};
        left_ -= count;
    }

    void check() const {
        if (!in_)
            throw damaged_index{"index cannot be read"};
    }

    std::istream& in_;
    std::uint64_t left_;
};

std::uint32_t position(std::uint32_t base, std::uint32_t offset) {
    return base + offset;
}

// Seeks to an absolute position; false when the stream cannot get there.
bool seek(std::istream& in, std::uint64_t pos) {
    // Clearing first lets a seek follow a read that hit the end and set the stream's failure bits.
    in.clear();
    in.seekg(static_cast<std::streamoff>(pos));
    return static_cast<bool>(in);
}

} // namespace

res_archive::res_archive(std::streambuf* buf) {
    open(buf);
}

res_archive::res_archive(const std::string& file) {
    open(file);
}

res_archive::~res_archive() {
    close();
}

bool res_archive::holds_buffer() {
    const std::lock_guard lock(mutex_);
    return stream_.streambuf() != nullptr;
}

bool res_archive::is_open() {
    return holds_buffer();
}

void res_archive::close() {
    const std::lock_guard lock(mutex_);
    if (!stream_.streambuf())
        return;
    stream_.set_streambuf(nullptr);
    index_.clear();
}

// A failed open still closes whatever archive was held, so the object never goes on serving an
// older file.
void res_archive::open(const std::string& file) {
    auto* const buf = new native_read_buf(file);
    if (!buf->is_open()) {
        delete buf;
        log_error("res_archive: Unable to open file '%s'", file);
        close();
        return;
    }
    open(buf);
}

// Any failure after the buffer is set, whether a missing header or a damaged index, ends in close
// with no half-read index left.
void res_archive::open(std::streambuf* buf) {
    if (holds_buffer())
        close();
    if (!buf)
        return;
    stream_.set_streambuf(buf);
    try {
        int version = 0;
        if (read_header(version)) {
            read_index(version);
            return;
        }
    } catch (const damaged_index& damage) {
        log_error("res_archive: Damaged archive: %s.", damage.reason);
    }
    close();
}

// A file shorter than 16 bytes or with an unknown magic gives false; a current magic without a
// readable version is damage.
bool res_archive::read_header(int& version) {
    char head[16];
    stream_.read(head, sizeof head);
    if (!stream_)
        return false;
    const std::string_view magic(head, sizeof head);
    if (magic == res_format::magic) {
        load(stream_, version);
        if (!stream_)
            throw damaged_index{"no version after the magic"};
    } else if (magic == res_format::legacy_magic) {
        version = res_format::legacy_version;
    } else {
        log_error("Not a valid achive.");
        log_error("First 16 bytes: %s", hex_encode(std::string(head, sizeof head)));
        return false;
    }
    return true;
}

void res_archive::read_index(int version) {
    stream_.seekg(0, std::ios::end);
    const std::streamoff end = stream_.tellg();
    if (!stream_ || end < static_cast<std::streamoff>(res_format::trailer_size))
        throw damaged_index{"no trailer"};
    file_size_ = static_cast<std::uint64_t>(end);
    if (!seek(stream_, file_size_ - res_format::trailer_size))
        throw damaged_index{"trailer cannot be read"};
    index_reader trailer(stream_, res_format::trailer_size);
    const std::uint32_t index_offset = trailer.u32();
    base_offset_ = trailer.u32();

    const std::uint64_t index_pos = position(base_offset_, index_offset);
    if (index_pos > file_size_ || !seek(stream_, index_pos))
        throw damaged_index{"index outside the file"};
    index_reader in(stream_, file_size_ - index_pos);
    // A negative count leaves the loop unrun and the archive open with no members.
    const std::int32_t count = in.i32();
    // A quick bound before looping: under version 1 a record needs at least 16 + 4 + 64 = 84
    // bytes, so a count of 1000 needs 84000 bytes after it.
    if (count > 0 && static_cast<std::uint64_t>(count) * res_format::min_record_size(version) > in.left())
        throw damaged_index{"more members than the file can hold"};

    // The map sorts by name and keeps the last record of a repeated name; index_ inherits this
    // order, which find and list_files need for lower_bound.
    std::map<std::string, file_entry> records;
    for (std::int32_t i = 0; i < count; ++i) {
        std::string name = in.name();
        file_entry entry;
        entry.offset = in.u32();
        entry.stored_size = in.u32();
        entry.size = in.u32();
        if (res_format::has_compressed_field(version))
            entry.compressed = in.u32();
        if (res_format::has_digest(version))
            in.bytes(reinterpret_cast<char*>(entry.digest.data()), entry.digest.size());
        // The sum with stored_size is taken in 64 bits, so a large stored size cannot wrap it back
        // into range.
        if (std::uint64_t{position(base_offset_, entry.offset)} + entry.stored_size > file_size_)
            throw damaged_index{"member data outside the file"};
        records.insert_or_assign(std::move(name), entry);
    }
    has_checksums_ = res_format::has_digest(version);
    // index_ is filled only once every record has passed, so damage found midway never leaves a
    // partial index.
    index_.assign(std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
}

const res_archive::file_entry* res_archive::find(const std::string& name) const {
    const auto found =
        std::lower_bound(index_.begin(), index_.end(), name,
                         [](const index_entry& e, const std::string& n) { return e.first < n; });
    return found != index_.end() && found->first == name ? &found->second : nullptr;
}

std::string res_archive::read_stored(const std::string& name, const file_entry& entry) {
    const std::uint64_t pos = position(base_offset_, entry.offset);
    if (pos + entry.stored_size > file_size_)
        BOOST_THROW_EXCEPTION(data_error("File " + name + " lies outside the archive"));
    std::string stored(entry.stored_size, '\0');
    std::streamsize got = 0;
    {
        // Seek and read stay under one lock because all reads share one stream position; clearing
        // afterwards keeps a short read from spoiling the next seek.
        const std::lock_guard lock(mutex_);
        if (seek(stream_, pos)) {
            stream_.read(stored.data(), static_cast<std::streamsize>(stored.size()));
            got = stream_.gcount();
        }
        stream_.clear();
    }
    // A failed seek leaves got at 0, so it is reported as a cut-short member like a short read.
    if (got != static_cast<std::streamsize>(stored.size()))
        BOOST_THROW_EXCEPTION(data_error("File " + name + " is cut short in the archive"));
    return stored;
}

void res_archive::read(const std::string& name, std::string& out) {
    const file_entry* const entry = find(name);
    if (!entry)
        BOOST_THROW_EXCEPTION(file_not_found(name));
    // The digest covers the stored, still compressed bytes. A member of size 0 comes back empty
    // without touching the stream, unless it has stored bytes to verify.
    const bool verify = has_checksums_ && entry->stored_size > 0;
    if (entry->size == 0 && !verify) {
        out.clear();
        return;
    }
    const std::string wrong_size = "Wrong unpacked size of file " + name;
    // An uncompressed member must store exactly its size; stored 10 with size 12 fails here before
    // any read.
    if (!entry->compressed && entry->stored_size != entry->size)
        BOOST_THROW_EXCEPTION(data_error(wrong_size));
    std::string stored = read_stored(name, *entry);
    if (verify) {
        const sha512_digest digest = sha512(stored);
        if (!std::equal(digest.begin(), digest.end(), entry->digest.begin()))
            BOOST_THROW_EXCEPTION(data_error("Invalid sha512 checksum on file " + name));
    }
    if (!entry->compressed) {
        out = std::move(stored);
        return;
    }
    std::string unpacked;
    lzma_decompress(stored, unpacked, entry->size);
    // The unpacked length is checked even though lzma_decompress was given the expected size.
    if (unpacked.size() != entry->size)
        BOOST_THROW_EXCEPTION(data_error(wrong_size));
    out = std::move(unpacked);
}

bool res_archive::exists(const std::string& name) {
    return holds_buffer() && find(name) != nullptr;
}

// Names sharing a prefix sit together in the sorted index from lower_bound on: with "img/",
// "img/a" and "img/b" are taken and "imgx" ends the loop. A closed archive's empty index lists
// nothing.
std::vector<std::string> res_archive::list_files(const std::string& prefix) {
    std::vector<std::string> names;
    auto it = std::lower_bound(index_.begin(), index_.end(), prefix,
                               [](const index_entry& e, const std::string& p) { return e.first < p; });
    for (; it != index_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        names.push_back(it->first);
    return names;
}

} // namespace corvane::fs
