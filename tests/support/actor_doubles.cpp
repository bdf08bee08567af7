// Recorders for what the actors draw, play and log.
#include "support/actor_doubles.h"

#include "game/world/game.h"
#include "game/world/tile_sequence_id.h"
#include "util/logger.h"

#include <memory>

namespace corvane::test {
namespace {

const std::string note_prefix = "note ";

// Collects the info lines that begin with the note prefix.
class note_log : public logger {
public:
    // Marked ready while it lives and unready when destroyed.
    note_log() { set_ready(true); }
    ~note_log() override { set_ready(false); }

    // Only info lines that carry a "] " are looked at; all others are dropped.
    void log(log_level level, const std::string& line) override {
        const std::size_t text = line.find("] ");
        if (level != log_level::info || text == std::string::npos)
            return;
        // Takes the text after the first "] " and drops the line's last character. For example,
        // "[I] note hi\n" has "] " at 2, so substr(4, 12 - 2 - 3) gives "note hi".
        const std::string body = line.substr(text + 2, line.size() - text - 3);
        // A starts-with test; the stored note has the prefix cut off, so "note hi" is kept as
        // "hi".
        if (body.rfind(note_prefix, 0) == 0)
            item_script_notes().push_back(body.substr(note_prefix.size()));
    }
};

void record_bitmap(const tessera::game::view&, const tessera::TileSequenceId& id, int x, int y, int frame, int flags,
                   unsigned char alpha) {
    // The call's flags are or-ed with the sequence id's own flags, so the record holds both.
    recorded_world_calls().bitmaps.push_back({id.tile_set_name, id.tile, x, y, frame, flags | id.flags, alpha});
}

void record_section(const tessera::game::view&, const tessera::TileSequenceId& id, int x, int y, int frame,
                    int flags, int sx, int sy, int sw, int sh, unsigned char alpha) {
    recorded_world_calls().sections.push_back(
        {{id.tile_set_name, id.tile, x, y, frame, flags | id.flags, alpha}, sx, sy, sw, sh});
}

void record_bar(const tessera::game::view&, int x, int y, int w, int h, unsigned int colour) {
    recorded_world_calls().bars.push_back({x, y, w, h, colour});
}

void record_sound(const tessera::Sound& sound, int, int) {
    sounds_played().push_back(&sound);
}

// The sound output in place before recording began, kept so the destructor can put it back.
tessera::game::sound_output& real_sound_out() {
    static tessera::game::sound_output out = nullptr;
    return out;
}

// Holds the note logger, so it exists only between a recording_world's construction and
// destruction.
std::unique_ptr<note_log>& notes_logger() {
    static std::unique_ptr<note_log> logger;
    return logger;
}

} // namespace

// Function-local statics, built on first use and shared by every recording_world.
world_calls& recorded_world_calls() {
    static world_calls calls;
    return calls;
}

std::vector<std::string>& item_script_notes() {
    static std::vector<std::string> notes;
    return notes;
}

std::vector<const tessera::Sound*>& sounds_played() {
    static std::vector<const tessera::Sound*> played;
    return played;
}

recording_world::recording_world() {
    // All three records are emptied first, so each recording_world starts from nothing.
    recorded_world_calls() = {};
    item_script_notes().clear();
    sounds_played().clear();
    tessera::game::bitmap_out = record_bitmap;
    tessera::game::section_out = record_section;
    tessera::game::bar_out = record_bar;
    // Must come before the next line, or the saved output would be the recorder itself.
    real_sound_out() = tessera::game::sound_out;
    tessera::game::sound_out = record_sound;
    notes_logger() = std::make_unique<note_log>();
}

recording_world::~recording_world() {
    // The draw seams are set to null rather than restored, while the sound seam gets its saved
    // output back; the records are left as they are, so a test can still read them after this
    // runs.
    notes_logger().reset();
    tessera::game::bitmap_out = nullptr;
    tessera::game::section_out = nullptr;
    tessera::game::bar_out = nullptr;
    tessera::game::sound_out = real_sound_out();
}

} // namespace corvane::test
