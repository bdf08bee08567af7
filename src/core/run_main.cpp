/*
 * Wraps a program's main in nested try blocks: the outer one covers file-system setup and opening
 * the logs, the inner one runs inside the open log files with the clock, the start-up services and
 * an exit step that flushes queued writes before the services stop.
 */
#include "core/run_main.h"

#include "core/auto_init.h"
#include "core/clock.h"
#include "core/user_dir.h"
#include "util/command_line.h"
#include "util/exception.h"
#include "util/fs/cache.h"
#include "util/fs/file_system.h"
#include "util/fs/native_path.h"
#include "util/log_file.h"

#include <boost/filesystem/path.hpp>

#include <functional>
#include <utility>

namespace corvane {

namespace {

// Runs its function once when the scope ends.
class exit_step {
public:
    explicit exit_step(std::function<void()> step) : step_(std::move(step)) {}
    exit_step(const exit_step&) = delete;
    exit_step& operator=(const exit_step&) = delete;
    ~exit_step() {
        // The step is moved out and the member cleared before the call, so the stored function is
        // gone even if the call throws.
        const std::function<void()> step = std::move(step_);
        step_ = nullptr;
        step();
    }

private:
    std::function<void()> step_;
};

void write_out_queued_files() {
    try {
        // Errors are logged, not thrown, because this runs from a destructor, where an escaping
        // exception would end the program.
        fs::sync();
    } catch (...) {
        log_current_exception();
    }
}

// Reports the exception being handled; a request to quit is a normal end.
int exit_status_of_current_exception() {
    return log_current_exception() ? 1 : 0;
}

std::string program_path() {
    const std::vector<std::string>& args = get_command_line_args();
    return args.empty() ? std::string() : args.front();
}

template <typename Main> int run_with_log_files(Main& main) {
    const boost::filesystem::path user_dir = as_path(get_user_dir());
    const log_file log(user_dir / as_path("log.txt"), log_level::info);
    const log_file error_log(user_dir / as_path("error_log.txt"), log_level::error);
    // The log files are declared outside the try, so an exception from main is still logged to
    // them before they close.
    try {
        clock::init();
        const auto_initializer services;
        // Declared after services, so queued files are written out before the services are torn
        // down.
        const exit_step sync_files(&write_out_queued_files);
        return main();
    } catch (...) {
        return exit_status_of_current_exception();
    }
}

template <typename Main> int do_run_main(Main main) {
    try {
        fs::init(program_path());
        return run_with_log_files(main);
    } catch (...) {
        return exit_status_of_current_exception();
    }
}

} // namespace

int run_main(int argc, char** argv, int (*main)()) {
    init_command_line(argc, argv);
    return do_run_main(main);
}

int run_main(int argc, char** argv, int (*main)(int, char**)) {
    init_command_line(argc, argv);
    return do_run_main([=] { return main(argc, argv); });
}

int run_main(int (*main)()) {
    return do_run_main(main);
}

} // namespace corvane
