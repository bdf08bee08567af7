/*
 * Tests for dir_archive, a folder-backed archive whose writes are queued for a worker thread.
 * Queued contents are served to reads at once, flush waits until they are on disk, and replacing a
 * file leaves its previous contents in name.bak. Two subclasses override launch_worker.
 * gated_dir_archive holds the worker behind a gate so the queue can be watched while it is full;
 * threadless_dir_archive throws, so writes have to happen at once. Further cases cover listing,
 * names that would leave the root, streams, logged write failures, and a child process killed in
 * the middle of rewrites.
 */
#include "util/exception.h"
#include "util/fs/dir_archive.h"

#include "fs_test_support.h"
#include "support/unrenamable_dir_archive.h"

#include <boost/filesystem/operations.hpp>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace corvane::fs {
namespace {

using testing::log_capture;
namespace bfs = boost::filesystem;

// Its writer thread waits at a gate, so queued writes stay queued until the test opens it.
class gated_dir_archive : public dir_archive {
public:
    using dir_archive::dir_archive;
    ~gated_dir_archive() override {
        // The gate is opened before the worker is stopped, because a worker still waiting at a
        // closed gate would never finish and the stop would hang.
        open_gate();
        stop_worker_thread();
    }

    void open_gate() {
        // Setting open_ under the same mutex the worker waits with means the worker cannot check
        // the flag and then miss this notification.
        const std::lock_guard lock(gate_mutex_);
        open_ = true;
        gate_.notify_all();
    }

    // Opens the gate from another thread a little later, while this thread blocks.
    std::thread open_gate_soon() {
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            open_gate();
        });
    }

protected:
    void launch_worker(std::thread& worker) override {
        worker = std::thread([this] {
            {
                std::unique_lock lock(gate_mutex_);
                gate_.wait(lock, [this] { return open_; });
            }
            work();
        });
    }

private:
    std::mutex gate_mutex_;
    std::condition_variable gate_;
    bool open_ = false;
};

// A writer thread that can never start.
class threadless_dir_archive : public dir_archive {
public:
    using dir_archive::dir_archive;

protected:
    void launch_worker(std::thread&) override {
        // The archive sees the same exception a failed std::thread constructor would throw.
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "thread constructor failed");
    }
};

using testing::drain;

class DirArchive : public testing::temp_folder_test {};

TEST_F(DirArchive, QueuedWritesAreVisibleAtOnceAndOnDiskAfterFlush) {
    gated_dir_archive files(folder());
    files.write("a.txt", "one");
    // The gate is still closed, so the file exists only in the queue, yet exists, read and a read
    // stream all see it.
    EXPECT_TRUE(files.exists("a.txt"));
    EXPECT_FALSE(on_disk("a.txt"));
    EXPECT_EQ(files.read("a.txt"), "one");
    const std::unique_ptr<std::streambuf> buf(files.open_streambuf("a.txt", mode_read));
    EXPECT_EQ(drain(buf.get()), "one");

    files.open_gate();
    files.flush();
    EXPECT_EQ(get("a.txt"), "one");
    // a.txt did not exist before, so the flushed write leaves no temporary and no backup behind.
    EXPECT_FALSE(on_disk("a.txt.new"));
    EXPECT_FALSE(on_disk("a.txt.bak"));
}

TEST_F(DirArchive, TwoQueuedWritesOfOneNameLeaveTheSecondWithTheFirstAsBackup) {
    gated_dir_archive files(folder());
    files.write("a.txt", "first");
    files.write("a.txt", "second");
    EXPECT_EQ(files.read("a.txt"), "second");
    files.open_gate();
    // The worker first writes "first", then replaces it with "second", which moves "first" into
    // the backup.
    files.flush();
    EXPECT_EQ(get("a.txt"), "second");
    EXPECT_EQ(get("a.txt.bak"), "first");
}

TEST_F(DirArchive, AFirstWriteMakesNoBackupAndLogsOnlyItsDebugLine) {
    log_capture log;
    dir_archive files(folder());
    files.write("a.txt", "data");
    files.flush();
    EXPECT_EQ(get("a.txt"), "data");
    EXPECT_FALSE(on_disk("a.txt.bak"));
    // A write that replaces nothing logs only its debug line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.has(log_level::debug, "Writing file (asynchronously): 'a.txt'"));
}

TEST_F(DirArchive, ReplacingAFileKeepsTheOldOneAsBackup) {
    put("a.txt", "old");
    put("a.txt.bak", "stale");
    dir_archive files(folder());
    files.write("a.txt", "new");
    files.flush();
    EXPECT_EQ(get("a.txt"), "new");
    // The stale backup is overwritten by the contents that were replaced.
    EXPECT_EQ(get("a.txt.bak"), "old");
    // The backup is a file of its own, which the next write replaces in turn.
    files.write("a.txt", "newer");
    files.flush();
    EXPECT_EQ(get("a.txt"), "newer");
    EXPECT_EQ(get("a.txt.bak"), "new");
    EXPECT_FALSE(on_disk("a.txt.new"));
}

TEST_F(DirArchive, WritesCreateFoldersAndRestartTheWriterAfterAFlush) {
    dir_archive files(folder() + "/");
    files.write("deep/er/x.txt", "x");
    files.flush();
    EXPECT_EQ(get("deep/er/x.txt"), "x");
    // A write made after a flush must still reach disk at the next flush.
    files.write("y.txt", "y");
    files.flush();
    EXPECT_EQ(get("y.txt"), "y");
}

TEST_F(DirArchive, DestructionCarriesOutEveryQueuedWrite) {
    {
        // The archive is destroyed with up to 20 writes still queued: 1000 bytes each, file i
        // filled with the letter 'a' + i. Every one must be on disk afterwards.
        dir_archive files(folder());
        for (int i = 0; i < 20; ++i)
            files.write("f" + std::to_string(i), std::string(1000, static_cast<char>('a' + i)));
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(get("f" + std::to_string(i)), std::string(1000, static_cast<char>('a' + i)));
}

TEST_F(DirArchive, OpeningAQueuedNameForWritingWaitsForTheQueue) {
    gated_dir_archive files(folder());
    files.write("a.txt", "queued");
    std::thread opener = files.open_gate_soon();
    std::unique_ptr<std::streambuf> buf;
    // This call blocks while the gate is closed and returns only after the other thread opens it,
    // about 100 ms later, and the queued write has been done.
    EXPECT_NO_THROW(buf.reset(files.open_streambuf("a.txt", mode_write)));
    opener.join();
    ASSERT_TRUE(buf);
    EXPECT_FALSE(on_disk("a.txt.new"));
    std::ostream(buf.get()) << "direct";
    buf.reset();
    files.flush();
    // The direct stream's contents replace the queued write, which was already on disk when the
    // stream opened.
    EXPECT_EQ(get("a.txt"), "direct");
}

TEST_F(DirArchive, RenameWaitsForTheQueue) {
    gated_dir_archive files(folder());
    files.write("a.txt", "queued");
    std::thread opener = files.open_gate_soon();
    // Like opening for write, rename blocks until the queued write is on disk, so it has a file to
    // move.
    EXPECT_NO_THROW(files.rename("a.txt", "b.txt"));
    opener.join();
    EXPECT_EQ(get("b.txt"), "queued");
    EXPECT_FALSE(on_disk("a.txt"));
}

TEST_F(DirArchive, AWriterThatCannotStartWritesAtOnce) {
    log_capture log;
    threadless_dir_archive files(folder());
    files.write("a.txt", "data");
    EXPECT_EQ(get("a.txt"), "data");
    // The failed thread start is logged once as an error, and the write is done on the calling
    // thread before write returns.
    EXPECT_EQ(log.count(log_level::error), 1u);
    files.write("a.txt", "more");
    EXPECT_EQ(get("a.txt"), "more");
    // The second write also happens at once, and it still backs up the file it replaces.
    EXPECT_EQ(get("a.txt.bak"), "data");
}

TEST_F(DirArchive, ListsFilesByPrefixSortedWithoutDotNames) {
    for (const char* name : {"maps/forest.txt", "maps/fort/a.txt", "maps/fort/.hidden", "maps/.secret",
                             "maps/other.txt", "maps/fort/sub/.git/x", "maps/fort/Z.txt", "top.txt"})
        put(name, "");
    dir_archive files(folder());
    files.write("maps/queued.txt", "q");
    // The prefix is matched as text, not as a folder, so "maps/fo" catches both forest.txt and the
    // fort folder. Names that start with a dot, and everything under a dot folder such as .git,
    // are skipped. Sorting is by byte, so "Z.txt" comes before "a.txt", and the queued file is
    // included.
    EXPECT_EQ(files.list_files("maps/fo"),
              (std::vector<std::string>{"maps/forest.txt", "maps/fort/Z.txt", "maps/fort/a.txt"}));
    EXPECT_EQ(files.list_files("maps/"),
              (std::vector<std::string>{"maps/forest.txt", "maps/fort/Z.txt", "maps/fort/a.txt",
                                        "maps/other.txt", "maps/queued.txt"}));
    EXPECT_EQ(files.list_files("t"), (std::vector<std::string>{"top.txt"}));
    EXPECT_TRUE(files.list_files("none/x").empty());
    // Only the files directly in the folder are listed, by their bare names.
    EXPECT_EQ(files.list_files_in_dir("maps/fort"), (std::vector<std::string>{"Z.txt", "a.txt"}));
    EXPECT_TRUE(files.list_files_in_dir("none").empty());
    EXPECT_EQ(files.list_files_in_dir("").size(), 6u);
}

TEST_F(DirArchive, ReadsWholeFilesAndNeverAFolder) {
    std::string big;
    for (int i = 0; i < 10000; ++i)
        big += static_cast<char>(i * 31);
    put("big.bin", big);
    put("maps/a.txt", "");
    dir_archive files(folder());
    EXPECT_EQ(files.read("big.bin"), big);
    EXPECT_TRUE(files.exists("big.bin"));
    // A folder is never reported as a file: exists is false, and read or open for write throws
    // file_not_found.
    EXPECT_FALSE(files.exists("maps"));
    EXPECT_FALSE(files.exists("missing"));
    EXPECT_THROW(files.read("maps"), file_not_found);
    EXPECT_THROW(files.read("missing"), file_not_found);
    EXPECT_THROW(delete files.open_streambuf("maps", mode_write), file_not_found);
}

TEST_F(DirArchive, StreamsReachNativeFiles) {
    dir_archive files(folder());
    {
        const std::unique_ptr<std::streambuf> buf(files.open_streambuf("new/dir/f.bin", mode_write));
        // Opening for write creates the missing folders new/dir.
        std::ostream(buf.get()) << "0123456789";
    }
    EXPECT_EQ(get("new/dir/f.bin"), "0123456789");

    const std::unique_ptr<std::streambuf> buf(files.open_streambuf("new/dir/f.bin", mode_read));
    std::istream in(buf.get());
    // Read streams can seek from the end and from the start. After the first read hits end of
    // file, clear is needed before the second seek.
    in.seekg(-3, std::ios::end);
    std::string tail;
    in >> tail;
    EXPECT_EQ(tail, "789");
    in.clear();
    in.seekg(2);
    EXPECT_EQ(in.get(), '2');

    // Read-and-write mode fails on a file that does not exist, yet the folders m3/dir are made on
    // the way.
    EXPECT_THROW(delete files.open_streambuf("m3/dir/f.bin", mode_read | mode_write), file_not_found);
    EXPECT_TRUE(bfs::is_directory(at("m3/dir")));
    // A mode with neither read nor write is refused with file_not_found.
    EXPECT_THROW(delete files.open_streambuf("new/dir/f.bin", mode_text), file_not_found);
}

TEST_F(DirArchive, RemoveDeletesAfterTheQueueAndIgnoresMissingFiles) {
    dir_archive files(folder());
    files.write("a.txt", "x");
    // remove waits until the queued write is done, so the file it deletes is not recreated
    // afterwards.
    files.remove("a.txt");
    EXPECT_FALSE(on_disk("a.txt"));
    EXPECT_NO_THROW(files.remove("missing"));
}

TEST_F(DirArchive, RefusesNamesThatLeaveTheFolder) {
    put("ok", "ok");
    dir_archive files(folder() + "/inner");
    put("inner/ok", "ok");
    // The names climb out of the root, are absolute, hold an empty or trailing component, are
    // empty, or carry a NUL byte. Every operation must refuse each of them with error before
    // touching disk.
    const std::string names[] = {"../x", "a/../../x", "..", "/x", "a//b", "a/", "", std::string("a\0b", 3)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_THROW(files.resolve(name), error);
        EXPECT_THROW(files.read(name), error);
        EXPECT_THROW(files.write(name, "x"), error);
        EXPECT_THROW(files.exists(name), error);
        EXPECT_THROW(files.remove(name), error);
        EXPECT_THROW(files.rename("ok", name), error);
        EXPECT_THROW(files.rename(name, "ok"), error);
        EXPECT_THROW(delete files.open_streambuf(name, mode_write), error);
        EXPECT_THROW(delete files.open_streambuf(name, mode_read), error);
    }
    EXPECT_THROW(files.list_files("../"), error);
    EXPECT_THROW(files.list_files("a//"), error);
    EXPECT_THROW(files.list_files_in_dir(".."), error);
    files.flush();
    EXPECT_FALSE(on_disk("x"));
    // Nothing was written outside the root, and the files on both levels are unchanged.
    EXPECT_EQ(get("ok"), "ok");
    EXPECT_EQ(get("inner/ok"), "ok");
    // Even with "/" as the root, a name climbing above it is refused.
    EXPECT_THROW(dir_archive("/").resolve("../etc/passwd"), error);
}

TEST(DirArchiveNames, ResolveAgainstTheRoot) {
    // The root and the name are joined with one separator, an empty root gives the bare name, and
    // "." components are kept as they are.
    EXPECT_EQ(dir_archive("/").resolve("etc/hosts").native(), "/etc/hosts");
    EXPECT_EQ(dir_archive("").resolve("x/y").native(), "x/y");
    EXPECT_EQ(dir_archive("data").resolve("x").native(), "data/x");
    EXPECT_EQ(dir_archive("data/").resolve("x").native(), "data/x");
    EXPECT_EQ(dir_archive("data").resolve("a/./b.c").native(), "data/a/./b.c");
}

TEST_F(DirArchive, FailedWritesLeaveTheOldFileAndLogWhy) {
    put("a.txt", "old");
    // A folder already named a.txt.new means the temporary file cannot be opened.
    bfs::create_directory(at("a.txt.new"));
    put("plain", "file");
    // The folder d with contents, plus a d.bak folder with contents, makes both the backup of d
    // and the final rename fail.
    put("d/inner", "");
    put("d.bak/inner", "");
    log_capture log;
    dir_archive files(folder());
    files.write("a.txt", "new");
    // plain is a file, so the folder plain/ cannot be made for x.txt.
    files.write("plain/x.txt", "x");
    files.write("d", "data");
    files.flush();
    EXPECT_EQ(get("a.txt"), "old");
    EXPECT_TRUE(log.has(log_level::error, "Failed to open file '" + at("a.txt.new") + "' for writing."));
    EXPECT_TRUE(log.has(log_level::error, "Exception occurred while writing to file 'plain/x.txt'"));
    EXPECT_TRUE(log.has_starting(log_level::error, "Error backing up '" + at("d") + "': "));
    EXPECT_TRUE(log.has_starting(log_level::error, "Error renaming '" + at("d.new") + "': "));
    // Each failure is logged and leaves what was there before, including the folder d.
    EXPECT_TRUE(bfs::is_directory(at("d")));

    files.write("e.txt", "later");
    // The worker goes on after these failures and still carries out later writes.
    files.flush();
    EXPECT_EQ(get("e.txt"), "later");
}

// Numbered contents whose wholeness can be checked: the number, then a fill that depends on it.
constexpr std::size_t versioned_size = 64 * 1024;

std::string versioned_data(std::uint64_t version) {
    // The first 8 bytes hold the version in native byte order, and the rest is filled with the
    // byte version * 7 + 1. For example, version 1 gives a fill byte of 8 across the remaining
    // 65528 bytes.
    std::string data(versioned_size, static_cast<char>(version * 7 + 1));
    std::memcpy(data.data(), &version, sizeof version);
    return data;
}

// The number of a whole file; none for a cut or mixed one.
std::optional<std::uint64_t> version_of(const std::string& data) {
    std::uint64_t version = 0;
    if (data.size() != versioned_size)
        return std::nullopt;
    std::memcpy(&version, data.data(), sizeof version);
    // The first 8 bytes are read back as a candidate version, and the whole file is rebuilt from
    // it and compared. A cut file fails the size check, and a file mixing two versions fails the
    // comparison.
    return data == versioned_data(version) ? std::optional(version) : std::nullopt;
}

// Rewrites the file with the next numbers, one flushed write after another, and reports
// each finished number through the pipe, until it is killed.
[[noreturn]] void rewrite_until_killed(const std::string& folder, int report) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    dir_archive files(folder);
    // The child carries on from whatever whole version the earlier trials left.
    std::uint64_t version = version_of(files.read("data")).value_or(0);
    for (int step = 0; step < 100000; ++step) {
        files.write("data", versioned_data(++version));
        files.flush();
        // The version is reported only after flush returns, so every reported version was fully
        // written. If the pipe write fails, the loop ends.
        if (::write(report, &version, sizeof version) != sizeof version)
            break;
    }
    ::_exit(0);
}

TEST(DirArchiveKills, AWriterKilledAtAnyPointLeavesTheOldOrTheNewFile) {
    const corvane::test::temp_folder files;
    const std::string folder = files.folder();
    dir_archive(folder).write("data", versioned_data(0));
    std::uint64_t finished = 0;
    for (int trial = 0; trial < 50; ++trial) {
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_ends[0]);
            rewrite_until_killed(folder, pipe_ends[1]);
        }
        ::close(pipe_ends[1]);
        // Once the child has finished one write, a delay spread over a few write cycles (each
        // some milliseconds long in a build with sanitizers).
        std::uint64_t version = 0;
        ASSERT_EQ(::read(pipe_ends[0], &version, sizeof version), ssize_t(sizeof version));
        // The delay is trial * 3970 % 20000 microseconds, for example 3820 at trial 6. It spreads
        // the kill over different points of a write cycle.
        std::this_thread::sleep_for(std::chrono::microseconds(trial * 3970 % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";
        do
            finished = version;
        while (::read(pipe_ends[0], &version, sizeof version) == ssize_t(sizeof version));
        ::close(pipe_ends[0]);

        ASSERT_TRUE(files.on_disk("data")) << "trial " << trial;
        const std::optional<std::uint64_t> found = version_of(files.get("data"));
        ASSERT_TRUE(found) << "trial " << trial << ": a damaged file";
        // The next version may have been renamed into place after its last report was sent but
        // before the kill, so finished + 1 is also a whole result.
        EXPECT_TRUE(*found == finished || *found == finished + 1)
            << "trial " << trial << ": version " << *found << " after " << finished << " was finished";
    }
}

TEST_F(DirArchive, AFailedFinalRenameLeavesTheOldFileAndItsBackup) {
    put("a.txt", "old");
    log_capture log;
    {
        corvane::test::unrenamable_dir_archive files(folder());
        files.write("a.txt", "new");
    }
    EXPECT_EQ(get("a.txt"), "old");
    // Both a.txt and the backup hold "old", so the backup was made without moving a.txt away. The
    // new contents are left behind in a.txt.new.
    EXPECT_EQ(get("a.txt.bak"), "old");
    EXPECT_EQ(get("a.txt.new"), "new");
    EXPECT_TRUE(log.has_starting(log_level::error, "Error renaming '" + at("a.txt.new") + "': "));
}

} // namespace
} // namespace corvane::fs
