#pragma once

#include "game/script/deserializer.h"
#include "game/script/save_stream_format.h"
#include "game/script/serializer.h"
#include "game/shell/data_files.h"
#include "game/shell/ui_fixture.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/game_session.h"
#include "game/world/save_game_file.h"

#include "support/actor_doubles.h"
#include "support/step_script.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"

#include <cstdint>
#include <functional>
#include <string>

namespace corvane::tessera::test {

// A running game over the content pack, with its saves in a fresh game user folder of
// its own, drawn and sounding through the recording seams.
class session_fixture : public ui_fixture, public corvane::test::temp_folder {
protected:
    session_fixture() : previous_user_dir_(get_user_dir()) {
        static const bool pack = (open_data_files(CORVANE_GAME_DIR), true);
        (void)pack;
        get_user_dir() = folder();
        game_access::reset();
        game::hp = game::mhp = 100;
        game::mp = game::mmp = 40;
    }
    ~session_fixture() override {
        game_access::reset();
        get_user_dir() = previous_user_dir_;
    }

    // Enters the pack's town hall by an entry, as a game named "Boat's log".
    static void enter_hall(int entry = 0) {
        game_session::save_name() = "Boat's log";
        game::enter_level("town/hall", entry);
    }

    std::string save_file() const { return save_file_path("Boat's log"); }
    std::string saved_bytes() const { return get(encode_save_name("Boat's log")); }

    // One update step as the loop runs it: input first.
    static void update() {
        step();
        game::update();
    }

    // From now on the clock moves a step at every look, so screens run by themselves, and
    // the script acts at counted update steps.
    void run_by_script() {
        game_clock::set_tick_source([this] { return now += 20; });
        set_sound_control(&script);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    corvane::test::step_script script;

    corvane::test::recording_world recording;

private:
    std::string previous_user_dir_;
};

// A save stream written by the writer and marked with another version afterwards, for
// streams whose fields the test shapes to that version.
inline std::string stream_of_version(const std::string& id, int version,
                                     const std::function<void(serializer&)>& write) {
    std::string out;
    {
        serializer s(out, id);
        write(s);
    }
    const std::size_t at = save_stream_format::tag.size();
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = char(std::uint32_t(version) >> (24 - 8 * i) & 0xFF);
    return out;
}

} // namespace corvane::tessera::test
