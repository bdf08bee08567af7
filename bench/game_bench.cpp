// The finished game over its own content pack:
// - entering every room of the pack with its cell scripts, cold (every room, area and tile
//   cache emptied before) and cached, against reading the room's members raw
//   (goals: cold at most 20 ms, cached at most 2 ms);
// - one update step of a pack room with the player and 500 of the monsters it places,
//   against the 500 walkers of the world's step benchmark (goal: at most 2 ms);
// - an update step plus a drawn and presented frame of that room on both display drivers,
//   against SDL_Renderer blitting as many 32 x 32 tiles (no goal; needs an X display).
// Run in Release, pinned to one core, under an X server for the drawing; the ratios are
// printed after the runs, the game's log lines go to the error stream.

#include "game/actors/monster.h"
#include "game/script/value.h"
#include "game/shell/data_files.h"
#include "game/shell/display.h"
#include "game/shell/sdl_system.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/game_area.h"
#include "game/world/generic_execution_context.h"
#include "game/world/level.h"
#include "game/world/tile_map.h"
#include "game/world/tile_set.h"
#include "game/world/ui_tile_drawer.h"

#include "brightloom/display.h"

#include "support/world_fixture.h"

#include "fixed_counts.h"
#include "median_reporter.h"
#include "walker_world.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace corvane;
using namespace corvane::tessera;

constexpr int monster_count = 500;
constexpr double cold_budget_ns = 20e6;
constexpr double cached_budget_ns = 2e6;
constexpr double update_budget_ns = 2e6;

// A room of the pack, the entry it is entered by and the members reading it takes.
struct pack_room {
    std::string name;
    int entry = 0;
    std::vector<std::string> members;
};

bool has_display() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// The media library, shut down by main while the caches it empties still live.
std::unique_ptr<sdl_system>& media_library() {
    static std::unique_ptr<sdl_system> library;
    return library;
}

// The pack's data files, a fresh game user folder for the settings the entry scripts
// write, and the media library, made once for the whole run.
void open_pack() {
    static const bool opened = [] {
        namespace bfs = boost::filesystem;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!has_display())
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        open_data_files(CORVANE_GAME_DIR);
        const bfs::path folder = bfs::temp_directory_path() / bfs::unique_path("corvane-game-bench-%%%%-%%%%");
        bfs::create_directories(folder);
        get_user_dir() = folder.native() + "/";
        std::atexit([] { bfs::remove_all(get_user_dir()); });
        media_library() = std::make_unique<sdl_system>();
        return true;
    }();
    (void)opened;
}

// A clean play state with the player at full health, past the last chapter: a room's
// entry script then plays no story scene, which would run for as long as a player watches.
void reset_play() {
    game_access::reset();
    game::var("chapter") = 8;
    game::disable_auto_save();
    game::hp = game::mhp = 100;
    game::mp = game::mmp = 40;
}

// One update step of the crowded room; the player is healed first, so that she outlives
// the crowd's touches and the step stays the same from run to run.
void crowd_step() {
    game::hp = game::mhp;
    game::update();
}

std::vector<std::string> imports_of(const std::string& area) {
    std::istringstream text(data_files.read_text("areas/" + area + ".txt"));
    std::vector<std::string> names;
    for (std::string line; std::getline(text, line);)
        if (line.rfind("import ", 0) == 0)
            names.push_back(line.substr(7));
    return names;
}

void add_map_members(const TileMap* map, std::vector<std::string>& members) {
    if (!map)
        return;
    members.push_back("maps/" + map->name + ".tessera_map");
    if (map->tile_set)
        members.push_back("tilesets/" + map->tile_set->name + ".tessera_tileset");
}

// The area files with their imports, and each layer's map and tile set.
std::vector<std::string> members_of(const std::string& area, const Level& room) {
    std::vector<std::string> members = {"areas/" + area + ".txt"};
    for (const std::string& imported : imports_of(area))
        members.push_back("areas/" + imported + ".txt");
    add_map_members(room.map, members);
    for (const auto* layers : {&room.back_layers, &room.front_layers})
        for (const Level::SecondaryLayer& layer : *layers)
            add_map_members(layer.map, members);
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    return members;
}

// The lowest entry whose spawn cell the room's map has; -1 for none.
int first_entry(const TileMap& map) {
    int entry = 16;
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            if (const int code = map.get_code(x, y); code >= 0x10 && code < 0x20)
                entry = std::min(entry, code - 0x10);
    return entry < 16 ? entry : -1;
}

// Every room of every area of the pack that has a spawn cell.
const std::vector<pack_room>& pack_rooms() {
    static const std::vector<pack_room> rooms = [] {
        open_pack();
        std::vector<pack_room> found;
        for (const std::string& file : data_files.list_files("areas/")) {
            const std::string area = file.substr(6, file.size() - 6 - 4);
            for (const auto& [room, tokens] : get_area(area)->rooms) {
                const std::string name = area + "/" + room;
                const std::shared_ptr<Level> level = get_level(name);
                // An overland room places no player: the game cannot be entered there.
                if (!level || !level->map || (level->flags & Level::overland) != 0)
                    continue;
                const int entry = first_entry(*level->map);
                if (entry >= 0)
                    found.push_back({name, entry, members_of(area, *level)});
            }
        }
        return found;
    }();
    return rooms;
}

void enter_cold(benchmark::State& state, const pack_room& room) {
    for (auto _ : state) {
        state.PauseTiming();
        reset_play();
        unload_rooms();
        state.ResumeTiming();
        game::enter_level(room.name, room.entry);
    }
    reset_play();
}

void enter_cached(benchmark::State& state, const pack_room& room) {
    game::enter_level(room.name, room.entry);
    for (auto _ : state) {
        state.PauseTiming();
        reset_play();
        state.ResumeTiming();
        game::enter_level(room.name, room.entry);
    }
    reset_play();
}

void read_members(benchmark::State& state, const pack_room& room) {
    std::string bytes;
    for (auto _ : state)
        for (const std::string& member : room.members) {
            data_files.read(member, bytes);
            benchmark::DoNotOptimize(bytes.data());
        }
}

int count_monsters() {
    int count = 0;
    for (const ptr<entity>& object : game::get_objects())
        count += dynamic_cast<const Monster*>(object.get()) != nullptr;
    return count;
}

// A cell whose map-code script places monsters.
struct spawn_cell {
    int x;
    int y;
    int code;
};

// Runs the area's script of a map code as if it stood at cell (x, y).
void run_cell_script(const Level& room, int code, int x, int y) {
    const int tw = room.tile_width();
    const int th = room.tile_height();
    GenericExecutionContext context(nullptr, 0);
    room.map_code_scripts[std::size_t(code)](context, {value(x * tw + tw / 2), value(y * th + th / 2), value(-1)});
}

// The cells of the entered room whose scripts place monsters.
std::vector<spawn_cell> monster_cells(const Level& room) {
    std::vector<spawn_cell> cells;
    const TileMap& map = *room.map;
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            const int code = map.get_code(x, y);
            if (code < 0x20 || !room.map_code_scripts[std::size_t(code)].body())
                continue;
            const int before = count_monsters();
            run_cell_script(room, code, x, y);
            if (count_monsters() > before)
                cells.push_back({x, y, code});
        }
    return cells;
}

// The room of the pack whose cells place the most kinds of monsters, and those cells.
struct crowd_room {
    const pack_room* room = nullptr;
    std::vector<spawn_cell> cells;
};

const crowd_room& busiest_room() {
    static const crowd_room busiest = [] {
        crowd_room best;
        std::size_t best_kinds = 0;
        for (const pack_room& room : pack_rooms()) {
            reset_play();
            game::enter_level(room.name, room.entry);
            const std::vector<spawn_cell> cells = monster_cells(*game::get_level());
            std::vector<const MonsterDesc*> kinds;
            for (const ptr<entity>& object : game::get_objects())
                if (const auto* monster = dynamic_cast<const Monster*>(object.get()))
                    kinds.push_back(&monster->kind());
            std::sort(kinds.begin(), kinds.end());
            const std::size_t count = std::size_t(std::unique(kinds.begin(), kinds.end()) - kinds.begin());
            if (count > best_kinds) {
                best_kinds = count;
                best = {&room, cells};
            }
        }
        reset_play();
        return best;
    }();
    return busiest;
}

// Enters the busiest room and adds its monsters until there are 500: each spawn cell's
// script runs again at the free cells of its row in turn, so the crowd spreads over the
// room's floors as its own cells would place it.
bool fill_crowd_room() {
    const crowd_room& crowd = busiest_room();
    if (!crowd.room)
        return false;
    reset_play();
    game::enter_level(crowd.room->name, crowd.room->entry);
    const Level& room = *game::get_level();
    std::vector<spawn_cell> spots;
    for (const spawn_cell& cell : crowd.cells)
        for (int x = 0; x < room.map->width; ++x)
            if (room.map->get_bounds(x, cell.y) == 0)
                spots.push_back({x, cell.y, cell.code});
    for (std::size_t i = 0; !spots.empty() && count_monsters() < monster_count; ++i) {
        const spawn_cell& spot = spots[i % spots.size()];
        run_cell_script(room, spot.code, spot.x, spot.y);
    }
    // The new monsters join at the next step's list walk, as the room's own do.
    return count_monsters() >= monster_count;
}

// Steps before the timing starts, in which the crowd settles (the wisps' trails reach
// their length, monsters meet walls and each other), and the steps timed.
constexpr int settling_steps = 50;
constexpr int timed_steps = 200;

void game_update(benchmark::State& state) {
    if (!fill_crowd_room()) {
        state.SkipWithError("no pack room places monsters");
        return;
    }
    for (int i = 0; i < settling_steps; ++i)
        crowd_step();
    for (auto _ : state)
        crowd_step();
    state.counters["monsters"] = count_monsters();
    reset_play();
}

void walkers(benchmark::State& state) {
    const bench::walker_room room;
    const auto crowd = bench::spawn_walkers(monster_count);
    for (auto _ : state)
        bench::step_walkers(crowd);
}

// The game's window on a display driver, over the pack's interface tiles.
class game_window {
public:
    explicit game_window(const std::string& driver) {
        brightloom::display_settings settings(screen_size.x, screen_size.y);
        settings.driver = driver;
        display::init(settings);
        install_ui_tiles();
    }
    ~game_window() { display::detach(); }
    game_window(const game_window&) = delete;
    game_window& operator=(const game_window&) = delete;

private:
    brightloom::display window_;
};

// Tiles the current room draws at the view: the set cells of every layer's map in the
// 21 x 16 cells a screen can touch, and one for each object on screen.
int tiles_drawn() {
    const Level& room = *game::get_level();
    int tiles = 0;
    const auto count = [&](const TileMap* map) {
        if (!map || map->width == 0 || !map->tile_set || map->tile_set->tile_width == 0)
            return;
        const int tw = map->tile_set->tile_width;
        const int th = map->tile_set->tile_height;
        const int cx = game::view_x / tw;
        const int cy = game::view_y / th;
        for (int y = cy; y <= cy + screen_size.y / th; ++y)
            for (int x = cx; x <= cx + screen_size.x / tw; ++x) {
                const TileMap::cell& c =
                    map->cells[std::size_t((x % map->width) + (y % map->height) * map->width)];
                for (const auto layer : c.layers)
                    tiles += layer != 0;
            }
    };
    count(room.map);
    for (const auto* layers : {&room.back_layers, &room.front_layers})
        for (const Level::SecondaryLayer& layer : *layers)
            count(layer.map);
    for (const ptr<entity>& object : game::get_objects()) {
        const int x = object->x / 8 - game::view_x;
        const int y = object->y / 8 - game::view_y;
        tiles += x > -64 && x < screen_size.x + 64 && y > -64 && y < screen_size.y + 64;
    }
    return tiles;
}

int& room_tiles() {
    static int tiles = 0;
    return tiles;
}

void update_and_draw(benchmark::State& state, const std::string& driver) {
    if (!has_display()) {
        state.SkipWithError("no X display");
        return;
    }
    open_pack();
    const game_window window(driver);
    if (!fill_crowd_room()) {
        state.SkipWithError("no pack room places monsters");
        return;
    }
    for (int i = 0; i < settling_steps; ++i)
        crowd_step();
    room_tiles() = tiles_drawn();
    for (auto _ : state) {
        crowd_step();
        game::draw(game::get_view(0));
        display::show_back_buffer();
    }
    state.counters["tiles"] = room_tiles();
    reset_play();
}

// SDL_Renderer on a window of the same size: a clear, the tiles from a 32 x 32 texture
// across the screen, and the present.
void sdl_renderer_tiles(benchmark::State& state, const char* renderer) {
    if (!has_display()) {
        state.SkipWithError("no X display");
        return;
    }
    open_pack();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer);
    SDL_Window* window = SDL_CreateWindow("tiles", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, screen_size.x,
                                          screen_size.y, 0);
    SDL_Renderer* render = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!render) {
        state.SkipWithError(SDL_GetError());
        if (window)
            SDL_DestroyWindow(window);
        return;
    }
    SDL_Texture* tile = SDL_CreateTexture(render, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 32, 32);
    std::vector<Uint32> pixels(32 * 32);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i / 32 + i % 32) % 3 ? 0xFF40A060u : 0x00000000u;
    SDL_UpdateTexture(tile, nullptr, pixels.data(), 32 * 4);
    SDL_SetTextureBlendMode(tile, SDL_BLENDMODE_BLEND);
    const int tiles = std::max(room_tiles(), 1);
    for (auto _ : state) {
        SDL_RenderClear(render);
        for (int i = 0; i < tiles; ++i) {
            const SDL_Rect to{(i * 32) % screen_size.x, (i * 32 / screen_size.x * 32) % screen_size.y, 32, 32};
            SDL_RenderCopy(render, tile, nullptr, &to);
        }
        SDL_RenderPresent(render);
    }
    state.counters["tiles"] = tiles;
    SDL_DestroyTexture(tile);
    SDL_DestroyRenderer(render);
    SDL_DestroyWindow(window);
}

constexpr int repeats = 5;

void register_benchmarks() {
    for (const pack_room& room : pack_rooms()) {
        benchmark::RegisterBenchmark(("read_members/" + room.name).c_str(), read_members, room)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(fixed_repetitions(repeats));
        benchmark::RegisterBenchmark(("enter_cold/" + room.name).c_str(), enter_cold, room)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(fixed_iterations(50))
            ->Repetitions(fixed_repetitions(repeats));
        benchmark::RegisterBenchmark(("enter_cached/" + room.name).c_str(), enter_cached, room)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(fixed_iterations(200))
            ->Repetitions(fixed_repetitions(repeats));
    }
    benchmark::RegisterBenchmark("walkers_500", walkers)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(fixed_iterations(timed_steps))
        ->Repetitions(fixed_repetitions(repeats));
    benchmark::RegisterBenchmark("game_update_500", game_update)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(fixed_iterations(timed_steps))
        ->Repetitions(fixed_repetitions(repeats));
    // The drivers and llvmpipe draw on threads of their own: the process's time counts.
    for (const char* driver : {"opengl2", "software"})
        benchmark::RegisterBenchmark((std::string("update_draw/") + driver).c_str(), update_and_draw,
                                     std::string(driver))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(fixed_iterations(timed_steps))
            ->MeasureProcessCPUTime()
            ->Repetitions(fixed_repetitions(repeats));
    for (const char* renderer : {"opengl", "software"})
        benchmark::RegisterBenchmark((std::string("sdl_renderer_tiles/") + renderer).c_str(), sdl_renderer_tiles,
                                     renderer)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->Repetitions(fixed_repetitions(repeats));
}

// CPU-time medians against the goals and the references.
class ratio_reporter : public median_reporter {
public:
    void print_ratios() const {
        std::printf("\nCPU-time medians (ms) and ratios\n");
        for (const pack_room& room : pack_rooms()) {
            const auto raw = median("read_members/" + room.name);
            const auto cold = median("enter_cold/" + room.name + "/iterations:50");
            const auto cached = median("enter_cached/" + room.name + "/iterations:200");
            if (!raw || !cold || !cached)
                continue;
            std::printf("  %-14s cold %7.3f (%.2f of 20 ms, %6.1f x raw)  cached %7.3f (%.2f of 2 ms, %6.1f x raw)"
                        "  raw %7.3f\n",
                        room.name.c_str(), cold->cpu_ns / 1e6, cold->cpu_ns / cold_budget_ns,
                        cold->cpu_ns / raw->cpu_ns, cached->cpu_ns / 1e6, cached->cpu_ns / cached_budget_ns,
                        cached->cpu_ns / raw->cpu_ns, raw->cpu_ns / 1e6);
        }
        const std::string steps = "/iterations:" + std::to_string(timed_steps);
        const auto update = median("game_update_500" + steps);
        const auto walk = median("walkers_500" + steps);
        if (update && walk)
            std::printf("  update of %s with 500 monsters %7.3f ms (%.2f of 2 ms, %.2f x 500 walkers at %.3f ms)\n",
                        busiest_room().room->name.c_str(), update->cpu_ns / 1e6, update->cpu_ns / update_budget_ns,
                        update->cpu_ns / walk->cpu_ns, walk->cpu_ns / 1e6);
        for (const char* driver : {"opengl2", "software"}) {
            const auto drawn = median(std::string("update_draw/") + driver + steps, "/process_time");
            for (const char* renderer : {"opengl", "software"}) {
                const auto sdl = median(std::string("sdl_renderer_tiles/") + renderer, "/process_time");
                if (drawn && sdl)
                    std::printf("  update + draw on %-8s %7.3f ms = %6.2f x SDL_Renderer %-8s (%.3f ms)\n", driver,
                                drawn->cpu_ns / 1e6, drawn->cpu_ns / sdl->cpu_ns, renderer, sdl->cpu_ns / 1e6);
            }
        }
    }

private:
    std::optional<times> median(const std::string& name, const char* suffix = "") const {
        return find(name + "/repeats:" + std::to_string(repeats) + suffix);
    }
};

} // namespace

int main(int argc, char** argv) {
    register_benchmarks();
    ratio_reporter reporter;
    const int result = run_and_print_ratios(argc, argv, reporter);
    reset_play();
    media_library().reset();
    return result;
}
