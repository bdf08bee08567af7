/*
 * Starts the built game with posix_spawn under the caller's environment, with the game's own
 * variables overriding it to point at the temporary home. Standard input comes from /dev/null, and
 * standard output and error go to out.txt and err.txt in the home; wait reaps the child and reads
 * both files back. has_ended peeks without reaping, so a later wait still collects the status.
 */
#include "support/game_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

// The caller's environment, read to build the child's.
extern char** environ;

namespace corvane::test {
namespace {

// The script file's name in the home: script() writes it, and TESSERA_TEST_INPUT gives its path to
// the game.
const char script_file[] = "input.txt";

// The caller's environment with the game's variables set over it.
std::vector<std::string> game_environment(const temp_folder& home) {
    const std::vector<std::pair<std::string, std::string>> own = {
        {"XDG_DATA_HOME", home.at("data")},
        {"TESSERA_TEST_INPUT", home.at(script_file)},
        {"SDL_AUDIODRIVER", "dummy"},
        // Mesa and the X libraries keep memory to the end of the process.
        {"ASAN_OPTIONS", "detect_leaks=0"},
    };
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        bool replaced = false;
        for (const auto& [name, value] : own)
            replaced = replaced || variable.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            env.push_back(variable);
    }
    for (const auto& [name, value] : own)
        env.push_back(name + "=" + value);
    return env;
}

// The pointers point into the strings, so texts must stay alive and unchanged while the list is
// used; the trailing null ends the list, as posix_spawn expects.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (std::string& text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

} // namespace

void game_process::use_driver(const std::string& driver) const {
    std::filesystem::create_directories(user_folder());
    home_.put("data/Corvane/Ilsea's Quest/config", "[display]\ndriver=" + driver + "\ntarget=window\n");
}

void game_process::script(const std::string& lines) const { home_.put(script_file, lines); }

int game_process::start(const std::vector<std::string>& args) const {
    // An empty script is written when none exists, so the input path always names a file.
    if (!home_.on_disk(script_file))
        script("");
    std::vector<std::string> argv_texts = {program_};
    argv_texts.insert(argv_texts.end(), args.begin(), args.end());
    std::vector<std::string> env_texts = game_environment(home_);
    std::vector<char*> argv = pointers(argv_texts);
    std::vector<char*> envp = pointers(env_texts);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, home_.at("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, home_.at("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    // posix_spawn returns an error number instead of setting errno, hence strerror(failed); the
    // file actions are destroyed whether or not the spawn failed.
    const int failed = posix_spawn(&child, program_.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (failed)
        throw std::runtime_error("cannot start " + program_ + ": " + std::strerror(failed));
    return child;
}

bool game_process::has_ended(int process) {
    siginfo_t info{};
    // WNOHANG returns 0 with si_pid left at zero while the child is still running, hence the
    // si_pid check on the zeroed info; WNOWAIT leaves an ended child waitable.
    return waitid(P_PID, id_t(process), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == process;
}

game_process::outcome game_process::wait(int child) const {
    int status = 0;
    // The wait is retried when a signal interrupts it.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome result;
    // A child killed by a signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = home_.get("out.txt");
    result.err = home_.get("err.txt");
    return result;
}

} // namespace corvane::test
