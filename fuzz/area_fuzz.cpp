// Reads any bytes as an area file over a tiny fixed pack (one tile set and the maps the
// game's own areas name) and builds every room it names; rooms are never entered, so the
// actors are the tests' stand-ins. A missing imported area raises
// file_not_found, a file of UTF-16 text with an unpaired surrogate raises the text
// decoder's utf8::invalid_utf16 (both from the data files, as for any text file), and a
// room block may name no primary layer; anything else that escapes, crashes or trips a
// sanitizer is a fault.
#include "game/script/token_scanner.h"
#include "game/shell/data_files.h"
#include "game/shell/sdl_system.h"
#include "game/world/game_area.h"
#include "game/world/level.h"
#include "tile_file_writer.h"
#include "util/exception.h"

#include <utf8.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace corvane;
using namespace corvane::tessera;



namespace {

std::filesystem::path pack_folder;
// The tile caches register their clean-up with the media library; it lives for the run.
sdl_system* media = nullptr;

void put(const std::string& name, const std::string& bytes) {
    const std::filesystem::path file = pack_folder / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void put_map(const std::string& name, int width, int height) {
    tools::tile_map_data map;
    map.tile_set = "meadow";
    map.width = width;
    map.height = height;
    map.cells.assign(std::size_t(width * height), tools::map_cell{});
    map.cells[0].code = 0x10;
    map.cells[1].code = 0x20;
    put("maps/" + name + ".tessera_map", tools::encode_tile_map(map));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cerr.setstate(std::ios::badbit);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    media = new sdl_system();
    pack_folder = std::filesystem::temp_directory_path() / ("area_fuzz_" + std::to_string(::getpid()));
    tools::tile_set_data set;
    set.width = 8;
    set.height = 8;
    set.images.emplace_back(64, 0x00FF0000u);
    set.tiles.push_back({0, {1}, 0});
    put("tilesets/meadow.tessera_tileset", tools::encode_tile_set(set, 1));
    for (const char* name : {"meadow", "hall", "glade", "a"})
        put_map(name, 4, 3);
    put("areas/forest.txt", "on map_code 0x20:\n    return 1\n");
    data_files.add_dir_archive(pack_folder.string() + "/");
    std::atexit([] { std::filesystem::remove_all(pack_folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    put("areas/fuzz.txt", std::string(reinterpret_cast<const char*>(data), size));
    try {
        const game_area area("fuzz");
        for (const auto& [name, range] : area.rooms)
            Level(area.name, area.map_code_scripts.data(), token_scanner(range));
    } catch (const file_not_found&) {
    } catch (const utf8::invalid_utf16&) {
    }
    return 0;
}
