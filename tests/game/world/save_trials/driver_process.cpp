/*
 * Starts the save-loop driver as a child and talks to it through two pipes: the child's descriptor
 * 3 carries its lines back to next_line until end of file, and its standard input takes the "run"
 * requests of request_run. The destructor closes the request pipe, then kills and reaps the child
 * unless wait already has; status_ holds the wait status once it is known. strays lists a user
 * folder's other files, and save_progress and outcome_of_run read the driver's "begin", "end",
 * "damaged" and "exit" lines.
 */
#include "driver_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test {

driver_process::driver_process(const std::string& user_folder, const std::vector<std::string>& args,
                               const std::string& log_file, const std::vector<std::string>& launcher) {
    int pipe_fds[2];
    int input_fds[2];
    // Both pipes are close-on-exec, so after execv the child keeps only the ends moved onto
    // descriptors 0 and 3.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0 || ::pipe2(input_fds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    const int log_fd = ::open(log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // Everything the child needs is made before the fork: it only rearranges descriptors.
    std::vector<std::string> words = launcher;
    for (const char* word : {SAVE_LOOP_DRIVER, CORVANE_GAME_DIR, user_folder.c_str(), "--out", "3"})
        words.emplace_back(word);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(input_fds[0], STDIN_FILENO);
        // dup2 onto the descriptor it already is changes nothing, so the close-on-exec flag must
        // be cleared by hand when the pipe end already sits at 3.
        if (pipe_fds[1] == 3)
            ::fcntl(3, F_SETFD, 0);
        else
            ::dup2(pipe_fds[1], 3);
        if (log_fd >= 0)
            ::dup2(log_fd, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    ::close(input_fds[0]);
    requests_ = input_fds[1];
    if (log_fd >= 0)
        ::close(log_fd);
    if (pid_ < 0) {
        ::close(pipe_fds[0]);
        throw std::runtime_error("cannot start the save-loop driver");
    }
    lines_ = ::fdopen(pipe_fds[0], "r");
}

driver_process::~driver_process() {
    ::close(requests_);
    // Closing requests_ first gives a serving driver end of file on its input; killing before
    // waiting keeps waitpid from blocking on a driver still running.
    if (!status_) {
        kill();
        wait();
    }
    if (lines_)
        std::fclose(lines_);
}

std::optional<std::string> driver_process::next_line() {
    char* text = nullptr;
    std::size_t capacity = 0;
    // getline allocates text itself, which is freed even at end of file, when it returns -1.
    const ssize_t length = ::getline(&text, &capacity, lines_);
    std::optional<std::string> line;
    if (length > 0)
        line = std::string(text, std::size_t(length) - (text[length - 1] == '\n' ? 1 : 0));
    std::free(text);
    return line;
}

void driver_process::request_run() const {
    const char line[] = "run\n";
    if (::write(requests_, line, sizeof line - 1) != sizeof line - 1)
        throw std::runtime_error("cannot ask the save-loop driver for a run");
}

void driver_process::kill() const {
    ::kill(pid_, SIGKILL);
}

int driver_process::wait() {
    if (!status_) {
        int status = 0;
        // Retries only on EINTR; any other failure leaves status 0.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = status;
    }
    return *status_;
}

std::vector<std::string> strays(const std::string& folder, const std::string& save_file_name) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // For the save file "x", the entries "x", "x.bak" and "config" are left out.
        if (name != save_file_name && name != save_file_name + ".bak" && name != "config")
            found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

void save_progress::read(const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    // "begin" with no number has no space and is skipped, as is "beginning 2"; "end 4" sets ended
    // to 4.
    if (space == std::string::npos || (word != "begin" && word != "end"))
        return;
    (word == "begin" ? begun : ended) = std::atol(line.c_str() + space + 1);
}

run_outcome outcome_of_run(driver_process& driver) {
    run_outcome outcome;
    while (const std::optional<std::string> line = driver.next_line()) {
        outcome.progress.read(*line);
        if (line->rfind("damaged ", 0) == 0)
            ++outcome.damaged;
        // "exit 9" gives status 9; with no exit line the loop stops at end of file and status
        // stays -1.
        if (line->rfind("exit ", 0) == 0) {
            outcome.status = std::atoi(line->c_str() + 5);
            break;
        }
    }
    return outcome;
}

} // namespace corvane::test
