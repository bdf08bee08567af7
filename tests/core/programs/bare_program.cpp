// A program without start-up services run by the frame's tests: it prints where the
// file system found its folders and what it reads from the data path.
#include "core/run_main.h"
#include "core/user_dir.h"
#include "util/exception.h"
#include "util/fs/cache.h"
#include "util/fs/dir_archive.h"
#include "util/fs/file_system.h"
#include "util/fs/node.h"
#include "util/fs/path.h"

#include <boost/filesystem/path.hpp>

#include <iostream>

namespace {

using namespace corvane;

int program_main() {
    const auto base =
        std::dynamic_pointer_cast<fs::dir_archive>(fs::get_roots().at("BASE")->directory_archive());
    std::cout << "base " << base->resolve("x").native() << "\n";
    std::cout << "data " << fs::get_data_path().str() << "\n";
    std::cout << "user " << get_user_dir() << "\n";
    try {
        std::string probe;
        fs::read_text("probe.txt", probe);
        std::cout << "probe " << probe << "\n";
    } catch (const file_not_found&) {
        std::cout << "probe none\n";
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return corvane::run_main(argc, argv, &program_main);
}
