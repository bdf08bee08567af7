// Stand-ins for what the actors call but other folders build: the scripts' general
// built-ins (item scripts, damage type names), positional sound and drawing in view
// coordinates, and the speech bubble.
#include "support/actor_doubles.h"

#include "game/actors/damage_name.h"
#include "game/actors/item_scripts.h"
#include "game/script/compiler.h"
#include "game/script/deserializer.h"
#include "game/script/execution_context.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/speech_bubble.h"
#include "util/log.h"

#include <map>
#include <memory>

namespace corvane::test {

std::vector<std::string>& item_script_notes() {
    static std::vector<std::string> notes;
    return notes;
}

std::vector<const tessera::Sound*>& sounds_played() {
    static std::vector<const tessera::Sound*> played;
    return played;
}

namespace {

enum builtin : int { builtin_note };

class item_context : public tessera::ExecutionContext {
public:
    tessera::value set(int, tessera::value v) override { return v; }
    tessera::value call(int id, const tessera::value_vector& args) override {
        if (id == builtin_note)
            item_script_notes().push_back(args[0].to_string());
        return {};
    }
    tessera::value get_global(const std::string& name) override { return globals[name]; }
    tessera::value set_global(const std::string& name, tessera::value v) override { return globals[name] = v; }

    std::map<std::string, tessera::value> globals;
};

} // namespace

} // namespace corvane::test

namespace corvane::tessera {

std::unique_ptr<Compiler> make_item_compiler() {
    auto compiler = std::make_unique<Compiler>(false);
    compiler->add_id("note", false, 1, 1);
    // Names the game's items use, doing nothing here.
    compiler->add_id("player", false, 0, 0);
    compiler->add_id("player_receive", false, 1, 2);
    compiler->add_id("min", false, 2, 1000);
    compiler->add_id("mhp", true, 0, 0);
    compiler->add_id("mmp", true, 0, 0);
    return compiler;
}

std::unique_ptr<ExecutionContext> make_item_context() { return std::make_unique<test::item_context>(); }

int damage_name_to_num(const std::string& name) {
    static const char* const names[] = {"cold", "electrical", "light", "physical", "drowning",
                                        "acid", "fire",       "dark",  "gas"};
    for (int i = 0; i < int(std::size(names)); ++i)
        if (name == names[i])
            return i;
    log(log_level::error, "Illegal damage type: '%s'", name);
    return -1;
}

void game::play_sound_at(const boost::shared_ptr<Sound>& sound, int, int, int) {
    test::sounds_played().push_back(sound.get());
}

void game::draw_subpixel_bitmap(const view&, const TileSequenceId&, int, int, int, int, unsigned char) {}

// Kept until the speech bubble itself is built: the actors' tests only need it to link.
speech_bubble::speech_bubble(ptr<entity> speaker_, int, int, const std::string& text_, int colour_,
                             bool closes_by_itself_, ptr<entity> listener_, int code_,
                             const std::vector<std::string>& choices_)
    : speaker(std::move(speaker_)), listener(std::move(listener_)), text(text_), colour(colour_),
      closes_by_itself(closes_by_itself_), code(code_), choices(choices_) {}

speech_bubble::speech_bubble(deserializer&) {}

speech_bubble::~speech_bubble() = default;

void speech_bubble::update() {}

void speech_bubble::draw(const game::view&) const {}

void speech_bubble::save(serializer&) const {}

} // namespace corvane::tessera
