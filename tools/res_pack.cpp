// res_pack: packs a folder into a resource archive.
//   res_pack [--format-version=N] [--xz] <folder> <archive>
// N is 1 (default: SHA-512 per member), 0 (no digests) or -1 (the older form, which
// cannot hold compressed members); --xz stores every member .xz-compressed.

#include "res_archive_writer.h"

#include "util/exception.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* usage = "usage: res_pack [--format-version=-1|0|1] [--xz] <folder> <archive>\n";

struct arguments {
    corvane::tools::res_write_options options;
    bool compress = false;
    std::vector<std::string> files;
};

// Flags and operands may come in any order, and a later --format-version replaces an earlier one.
// Any other word starting with "--" rejects the command line, and exactly two operands are needed:
// the folder, then the archive.
bool parse(int argc, char** argv, arguments& args) {
    const std::string version_flag = "--format-version=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--xz") {
            args.compress = true;
        } else if (arg.compare(0, version_flag.size(), version_flag) == 0) {
            const std::string value = arg.substr(version_flag.size());
            // Only these three strings pass, so std::stoi below always gets a valid number.
            if (value != "-1" && value != "0" && value != "1")
                return false;
            args.options.version = std::stoi(value);
        } else if (arg.compare(0, 2, "--") == 0) {
            return false;
        } else {
            args.files.push_back(arg);
        }
    }
    return args.files.size() == 2;
}

} // namespace

int main(int argc, char** argv) {
    arguments args;
    if (!parse(argc, argv, args)) {
        std::cerr << usage;
        return 2;
    }
    try {
        // The folder is read and the archive is built in memory before the output file is opened.
        // A failure there leaves any existing archive untouched.
        const auto members = corvane::tools::read_folder(args.files[0], args.compress);
        const auto written = corvane::tools::write_res_archive(members, args.options);
        std::ofstream out(args.files[1], std::ios::binary | std::ios::trunc);
        out.write(written.bytes.data(), static_cast<std::streamsize>(written.bytes.size()));
        out.close();
        // Checking after close catches a failed open, write or close alike.
        if (!out) {
            std::cerr << "res_pack: cannot write " << args.files[1] << "\n";
            return 1;
        }
    } catch (const corvane::error& e) {
        std::cerr << "res_pack: " << e.to_string() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "res_pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
