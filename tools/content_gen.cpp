// Makes the binary files of the content pack from their text sources:
//   content_gen font <in> <out>
//   content_gen tileset [--version=0|1] <in> <out>
//   content_gen map <in> <out>
//   content_gen figure <in> <out>
//   content_gen generated-tileset <count> <size> <seed> <out>
//   content_gen minimap <in> <out.bmp> <out.txt>
//   content_gen banner <font source> <in> <out>
#include "content_art.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened throws, and main reports that
// with exit status 1.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any earlier file. A failed open, write or flush all reach the one throw, since a stream
// that never opened also fails the write.
void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush())
        throw std::runtime_error("cannot write " + path);
}

// Exit status 2 marks a wrong command line, apart from 1 for a failed conversion.
int usage() {
    std::cerr << "usage: content_gen font|tileset [--version=0|1]|map|figure <in> <out>\n"
                 "       content_gen generated-tileset <count> <size> <seed> <out>\n"
                 "       content_gen minimap <in> <out.bmp> <out.txt>\n"
                 "       content_gen banner <font source> <in> <out>\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace corvane::tools;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage();
    const std::string kind = args[0];
    int version = 1;
    // The version flag is recognised only directly after the command word. It is removed so the
    // operand counts below match with or without it. Any value other than "0", such as
    // "--version=7", selects 1.
    if (args.size() > 1 && args[1].rfind("--version=", 0) == 0) {
        version = args[1] == "--version=0" ? 0 : 1;
        args.erase(args.begin() + 1);
    }
    try {
        if (kind == "generated-tileset" && args.size() == 5) {
            const tile_set_data set = generated_tile_set(std::stoi(args[1]), std::stoi(args[2]),
                                                         unsigned(std::stoul(args[3])));
            write_file(args[4], encode_tile_set(set, version));
            return 0;
        }
        if (kind == "minimap" && args.size() == 4) {
            const mini_map_files files = mini_map_from_art(read_file(args[1]));
            write_file(args[2], files.bmp);
            write_file(args[3], files.cells);
            return 0;
        }
        if (kind == "banner" && args.size() == 4) {
            // The banner needs the font's bytes, so the font source is converted first and passed
            // in.
            const std::string font = font_from_art(read_file(args[1]));
            write_file(args[3], encode_tile_set(banner_from_art(read_file(args[2]), font), version));
            return 0;
        }
        if (args.size() != 3)
            return usage();
        const std::string text = read_file(args[1]);
        if (kind == "font")
            write_file(args[2], font_from_art(text));
        else if (kind == "tileset")
            write_file(args[2], encode_tile_set(tile_set_from_art(text), version));
        else if (kind == "figure")
            write_file(args[2], encode_tile_set(figure_tile_set(text), version));
        else if (kind == "map")
            write_file(args[2], encode_tile_map(tile_map_from_art(text)));
        else
            return usage();
    } catch (const std::exception& e) {
        // Each failure message is prefixed with the first operand after the command word.
        std::cerr << "content_gen: " << args[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
