#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

// The save-loop driver run over a user folder, its lines read from a pipe as it writes
// them, its standard input a pipe too, its log written to a file; started through the
// launcher's words (the first an absolute path) when there are any. Killed and waited for
// when it goes, if still running.
class driver_process {
public:
    driver_process(const std::string& user_folder, const std::vector<std::string>& args,
                   const std::string& log_file, const std::vector<std::string>& launcher = {});
    ~driver_process();
    driver_process(const driver_process&) = delete;
    driver_process& operator=(const driver_process&) = delete;

    // The next line without its line break; none once the driver has ended.
    std::optional<std::string> next_line();
    // Asks a serving driver for one more run.
    void request_run() const;
    void kill() const;
    // The wait status (as waitpid gives it) once the driver has ended.
    int wait();

private:
    int pid_ = -1;
    std::FILE* lines_ = nullptr;
    int requests_ = -1;
    std::optional<int> status_;
};

// The entries of a user folder other than the save of that file name, its backup and the
// settings, sorted: what unfinished saves left behind.
std::vector<std::string> strays(const std::string& folder, const std::string& save_file_name);

// The last "begin k" and "end k" among lines, -1 where there is none.
struct save_progress {
    long begun = -1;
    long ended = -1;

    void read(const std::string& line);
    // Killed between a "begin" and its "end".
    bool inside_a_save() const { return begun > ended; }
};

// What a serving driver told of one run, up to its "exit" line: how far it got, the saves
// it found damaged on disk and its exit status (-1 when it told none).
struct run_outcome {
    save_progress progress;
    int damaged = 0;
    int status = -1;
};

run_outcome outcome_of_run(driver_process& driver);

} // namespace corvane::test
