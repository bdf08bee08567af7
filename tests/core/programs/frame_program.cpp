// A program run by the frame's tests: its first argument picks what its main function
// and its start-up services do, and the tests read its log files and exit status.
#include "core/auto_init.h"
#include "core/run_main.h"
#include "core/user_dir.h"
#include "util/command_line.h"
#include "util/exception.h"
#include "util/fs/path.h"
#include "util/log.h"

#include <boost/filesystem/operations.hpp>

#include <stdexcept>

namespace {

using namespace corvane;

std::string scenario() {
    const std::vector<std::string>& args = get_command_line_args();
    return args.size() > 1 ? args[1] : "";
}

const std::string queued_file = "queued.txt";
const std::size_t queued_size = 8 << 20;

class test_service : public auto_init {
public:
    test_service(const char* name, int priority, const char* label)
        : auto_init(name, priority), label_(label) {}

    void initialize() override {
        if (scenario() == std::string("fail_start_") + label_)
            BOOST_THROW_EXCEPTION(error(std::string("service ") + label_ + " cannot start"));
        log_info("%s up", label_);
    }

    // By the time services stop, the write queued in main must be on disk.
    void uninitialize() override {
        const boost::filesystem::path file = boost::filesystem::path(get_user_dir()) / queued_file;
        const bool written =
            boost::filesystem::exists(file) && boost::filesystem::file_size(file) == queued_size;
        log_info("%s down, queued file %s", label_, written ? "written" : "absent");
    }

private:
    const char* label_;
};

test_service alpha("alpha", 2, "a");
test_service beta("beta", 1, "b");
test_service gamma_service("gamma", 2, "c");
test_service nameless(nullptr, 3, "n");

int program_main(int argc, char** argv) {
    log_info("main with %s arguments, first %s", argc, argc > 1 ? argv[1] : "none");
    const std::string what = scenario();
    (get_user_path() / queued_file).write(std::string(queued_size, 'q'));
    log_warning("warning from main");
    log_error("error from main");
    if (what == "throw_data_error")
        BOOST_THROW_EXCEPTION(data_error("broken data"));
    if (what == "throw_quit")
        BOOST_THROW_EXCEPTION(quit_exception());
    if (what == "throw_runtime_error")
        throw std::runtime_error("plain failure");
    return 3;
}

} // namespace

int main(int argc, char** argv) {
    return corvane::run_main(argc, argv, &program_main);
}
