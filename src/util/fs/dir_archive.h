#pragma once

#include "util/fs/archive.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

namespace boost::filesystem {
class path;
}

namespace corvane::fs {

// The archive over a native folder. Reads go straight to the files; writes are queued
// and carried out by a writer thread started on the first write, each into "<name>.new"
// (synced to disk); then the old file is linked (or copied) as "<name>.bak", the new one
// renamed over it and the folder synced, so the file is never absent. Names must stay inside the folder:
// "..", empty components and a leading "/" are refused with an error.
class dir_archive : public archive {
public:
    explicit dir_archive(const std::string& root);
    ~dir_archive() override;

    boost::filesystem::path resolve(const std::string& name) const;

    using archive::read;
    void read(const std::string& name, std::string& out) override;
    void write(const std::string& name, const std::string& data) override;
    void remove(const std::string& name) override;
    void rename(const std::string& from, const std::string& to) override;
    bool exists(const std::string& name) override;
    std::vector<std::string> list_files(const std::string& prefix) override;
    std::vector<std::string> list_files_in_dir(const std::string& dir) override;
    void flush() override;
    std::streambuf* open_streambuf(const std::string& name, std::uint8_t mode) override;

    void start_worker_thread();
    // Carries out every queued write, then ends the writer thread.
    void stop_worker_thread();

protected:
    // Starts the writer thread running work(); throws std::system_error when it cannot.
    virtual void launch_worker(std::thread& worker);
    // The writer thread's body: carries out queued writes until a stop is requested
    // and the queue is empty.
    void work();
    // The last step of a write: the synced new file takes the target's place at once.
    virtual void replace(const boost::filesystem::path& fresh, const boost::filesystem::path& target) const;

private:
    void carry_out_first();
    void do_write(const std::string& name, const std::string& data) const;
    bool is_queued(const std::string& name);
    std::streambuf* queued_data(const std::string& name);
    boost::filesystem::path resolve_folder(const std::string& dir) const;

    std::string root_;
    bool is_fs_root_;
    std::thread worker_;
    std::mutex mutex_;
    std::list<std::pair<std::string, std::string>> queue_;
    bool stop_requested_ = false;
    std::condition_variable condition_;
};

} // namespace corvane::fs
