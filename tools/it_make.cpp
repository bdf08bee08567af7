// it_make: writes an Impulse Tracker module from its text form (see it_writer.h).
//   it_make <text> <module>

#include "it_writer.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: it_make <text> <module>\n";
        return 2;
    }
    // Opened outside the try, so an unreadable input gets its own message rather than a parse
    // error.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "it_make: cannot read " << argv[1] << "\n";
        return 1;
    }
    try {
        // The whole file is read into one string, so read_it_text gets every line at once.
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string module = corvane::tools::write_it(corvane::tools::read_it_text(text));
        std::ofstream out(argv[2], std::ios::binary);
        out.write(module.data(), static_cast<std::streamsize>(module.size()));
        // The flush also reports a failed open, because writing to a stream that never opened
        // leaves it failed.
        if (!out.flush()) {
            std::cerr << "it_make: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "it_make: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
