// The commands of cutscene scripts, one line each.
#include "game/actors/cutscene_entity.h"
#include "game/actors/cutscene_interaction.h"
#include "game/actors/cutscene_line.h"
#include "game/shell/story_box.h"
#include "game/shell/window_interaction.h"
#include "game/sound/music.h"
#include "game/sound/sound.h"
#include "game/world/game.h"
#include "game/world/game_area.h"
#include "game/world/level.h"
#include "game/world/speech_bubble.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_set.h"
#include "game/world/ui_tile_drawer.h"
#include "util/exception.h"
#include "util/log.h"

#include <boost/make_shared.hpp>

#include <exception>
#include <optional>

namespace corvane::tessera {

namespace {

// Lets a void command log its message and stop in one statement, as in return missing(...).
void missing(const char* message) {
    log_error(message);
}

} // namespace

// Maps each command word to its handler; the function-local static is built once, on first use,
// and lookups match the word exactly, case included.
const std::map<std::string, CutsceneInteraction::command>& CutsceneInteraction::commands() {
    static const std::map<std::string, command> table = {
        {"level", &CutsceneInteraction::level},
        {"no_level", &CutsceneInteraction::no_level},
        {"advance", &CutsceneInteraction::advance},
        {"set_view", &CutsceneInteraction::set_view},
        {"set_scroll", &CutsceneInteraction::set_scroll},
        {"create", &CutsceneInteraction::create},
        {"kill", &CutsceneInteraction::kill},
        {"kill_all", &CutsceneInteraction::kill_all},
        {"set_velocity", &CutsceneInteraction::set_velocity},
        {"accelerate", &CutsceneInteraction::accelerate},
        {"move", &CutsceneInteraction::move},
        {"set_hot_spot", &CutsceneInteraction::set_hot_spot},
        {"set_appearance", &CutsceneInteraction::set_appearance},
        {"story_box", &CutsceneInteraction::story_box},
        {"speak", &CutsceneInteraction::speak},
        {"clear_speech", &CutsceneInteraction::clear_speech},
        {"wait_speech", &CutsceneInteraction::wait_speech},
        {"set_text", &CutsceneInteraction::set_text},
        {"clear_text", &CutsceneInteraction::clear_text},
        {"play_sound", &CutsceneInteraction::play_sound},
        {"play_music", &CutsceneInteraction::play_music},
        {"stop_music", &CutsceneInteraction::stop_music},
    };
    return table;
}

// Runs one script line. An empty line or one whose first word starts with '#' is skipped, and an
// unknown word is logged and skipped; both return true.
bool CutsceneInteraction::execute(const std::string& text) {
    cutscene_line line(text, script);
    std::string word;
    if (!line.word(word) || word[0] == '#')
        return true;
    const auto found = commands().find(word);
    if (found == commands().end()) {
        log_error("unknown cutscene command '%s'", word);
        return true;
    }
    // Reset before each command, so only a story box called by this very line can make execute
    // return false.
    story_box_declined = false;
    // What a command loads (a room, a tile set, a sound) may fail; only its line is lost.
    try {
        (this->*found->second)(line);
    } catch (const std::exception& e) {
        log_error("%s", exception_text(e));
    }
    return !story_box_declined;
}

// Resumes the walk over the snapshot at actor_index. It skips objects that are not cutscene
// Entities and, when the filter is 0 or more, those with another actor number. Once the snapshot
// is used up it is cleared and null is returned.
Entity* CutsceneInteraction::next_actor() {
    while (std::size_t(actor_index) < actor_snapshot.size()) {
        Entity* actor = dynamic_cast<Entity*>(actor_snapshot[std::size_t(actor_index++)].get());
        if (actor && (actor_filter < 0 || actor->actor_number == actor_filter))
            return actor;
    }
    actor_snapshot.clear();
    return nullptr;
}

Entity* CutsceneInteraction::first_actor() {
    // Walks a copy of the object list, so objects added during the walk are not visited.
    actor_snapshot = game::get_objects();
    actor_index = 0;
    actor_filter = -1;
    return next_actor();
}

Entity* CutsceneInteraction::first_actor(const std::string& id) {
    const auto found = actor_ids.find(id);
    // An id that create never gave out yields no actor, after an error is logged.
    if (found == actor_ids.end()) {
        log_error("Entity identifier not found: '%s'", id);
        actor_snapshot.clear();
        return nullptr;
    }
    actor_snapshot = game::get_objects();
    actor_index = 0;
    actor_filter = found->second;
    return next_actor();
}

// The walk state belongs to the whole interaction, so an action must not start another walk:
// first_actor would overwrite the snapshot and index in use.
template <typename Action> void CutsceneInteraction::for_actors(const std::string& id, Action action) {
    for (Entity* actor = first_actor(id); actor; actor = next_actor())
        action(*actor);
}

// The shape of most actor commands: an identifier and two numbers.
template <typename Action>
void CutsceneInteraction::for_actors_with_pair(cutscene_line& line, const char* message, Action action) {
    std::string id;
    int a = 0;
    int b = 0;
    // If the id or either number is missing, the message is logged and no actor is touched.
    if (!line.word(id) || !line.numbers(a, b))
        return missing(message);
    for_actors(id, [&](Entity& actor) { action(actor, a, b); });
}

void CutsceneInteraction::level(cutscene_line& line) {
    std::string name;
    if (!line.word(name))
        return missing("'level' needs name");
    game::set_level(get_level(name));
    int x = 0;
    int y = 0;
    // Missing coordinates put the view of the new room at (0, 0).
    if (!line.numbers(x, y))
        x = y = 0;
    game::set_view(x, y);
    // Runs after the room and view are set, so it acts on the new room.
    game::close_all_doors();
}

void CutsceneInteraction::no_level(cutscene_line&) {
    game::set_level(nullptr);
}

void CutsceneInteraction::advance(cutscene_line& line) {
    int n = 0;
    // "advance 30" waits 30 steps; without a number it waits 1.
    wait_steps = line.number(n) ? n : 1;
}

void CutsceneInteraction::set_view(cutscene_line& line) {
    int x = 0;
    int y = 0;
    if (!line.numbers(x, y))
        return missing("'set_view' needs x, y");
    game::set_view(x, y);
}

void CutsceneInteraction::set_scroll(cutscene_line& line) {
    // Reads straight into the stored scroll speeds.
    if (!line.numbers(scroll_dx, scroll_dy))
        missing("'set_scroll' needs x, y");
}

void CutsceneInteraction::create(cutscene_line& line) {
    std::string id;
    std::string tile_set;
    int x = 0;
    int y = 0;
    int n = 0;
    if (!line.word(id) || !line.numbers(x, y) || !line.word(tile_set) || !line.number(n))
        return missing("'create' needs id, x, y, tileset, n");
    // A new id gets the next number in order of first appearance: the first id 0, the next 1.
    // emplace keeps an existing id's number, so creating a again after b gives a second actor 0,
    // and later commands reach both.
    const auto known = actor_ids.emplace(id, int(actor_ids.size())).first;
    const ptr<Entity> actor(new Entity(x, y, TileSequenceId(tile_set, n, 0), known->second));
    int dx = 0;
    int dy = 0;
    // The velocity is optional, and z is read only when a velocity was given.
    if (line.numbers(dx, dy)) {
        actor->dx = dx;
        actor->dy = dy;
        int z = 0;
        if (line.number(z))
            actor->z = z;
    }
    game::add_object(actor);
}

void CutsceneInteraction::kill(cutscene_line& line) {
    std::string id;
    if (!line.word(id))
        return missing("'kill' needs id");
    // Only marks every actor with the id as not alive.
    for_actors(id, [](Entity& a) { a.alive = false; });
}

void CutsceneInteraction::kill_all(cutscene_line&) {
    // Reaches every cutscene Entity whatever its id; other objects are left alone.
    for (Entity* actor = first_actor(); actor; actor = next_actor())
        actor->alive = false;
}

void CutsceneInteraction::set_velocity(cutscene_line& line) {
    for_actors_with_pair(line, "'set_velocity' needs id, dx, dy", [](Entity& a, int dx, int dy) {
        a.dx = dx;
        a.dy = dy;
    });
}

void CutsceneInteraction::accelerate(cutscene_line& line) {
    for_actors_with_pair(line, "'accelerate' needs id, ddx, ddy", [](Entity& a, int ddx, int ddy) {
        a.dx += ddx;
        a.dy += ddy;
    });
}

void CutsceneInteraction::move(cutscene_line& line) {
    for_actors_with_pair(line, "'move' needs id, dx, dy", [](Entity& a, int dx, int dy) { a.move_by(dx, dy); });
}

void CutsceneInteraction::set_hot_spot(cutscene_line& line) {
    for_actors_with_pair(line, "'set_hot_spot' needs id, dx, dy", [](Entity& a, int dx, int dy) {
        a.hot_x = dx;
        a.hot_y = dy;
    });
}

void CutsceneInteraction::set_appearance(cutscene_line& line) {
    std::string id;
    std::string tile_set;
    int n = 0;
    if (!line.word(id) || !line.word(tile_set) || !line.number(n))
        return missing("'set_appearance' needs id, tileset, n");
    for_actors(id, [&](Entity& a) {
        a.appearance = TileSequenceId(tile_set, n, 0);
        // The frame restarts so the new appearance plays from its first frame.
        a.frame = 0;
    });
}

void CutsceneInteraction::story_box(cutscene_line& line) {
    line.hex();
    int colour = 0;
    if (!line.number(colour))
        return missing("'story_box': expected color code");
    const std::string text = line.bracketed_text();
    std::string tile_set;
    int n = 0;
    std::shared_ptr<Tile> portrait_tile;
    // The portrait is used only when a tile set and a number both follow and the tile set yields a
    // tile.
    if (line.word(tile_set) && line.number(n))
        portrait_tile = get_tile_set(tile_set)->get_tile(n);
    std::optional<tile_portrait> portrait;
    // The optional keeps the portrait alive for the whole story_box call, which gets a pointer to
    // it or null.
    if (portrait_tile)
        portrait.emplace(*portrait_tile);
    if (!tessera::story_box(text, colour, true, portrait ? &*portrait : nullptr))
        story_box_declined = true;
}

void CutsceneInteraction::speak(cutscene_line& line) {
    std::string speaker;
    if (!line.word(speaker))
        return missing("'speak': expected speaker");
    line.hex();
    int colour = 0;
    if (!line.number(colour))
        return missing("'speak': expected color code");
    const std::string text = line.bracketed_text();
    // Each speak replaces every bubble on screen, even when the speaker id matches no actor.
    game::speech_bubbles.clear();
    const auto add = [&](ptr<entity> who, int x, int y) {
        game::speech_bubbles.push_back(
            boost::make_shared<speech_bubble>(std::move(who), x, y, text, colour, true, nullptr, 0,
                                              std::vector<std::string>()));
    };
    // "*" makes one bubble with no speaker at (0, 0); otherwise each matching actor gets a bubble
    // at its hot spot.
    if (speaker == "*")
        add(nullptr, 0, 0);
    else
        for_actors(speaker, [&](Entity& a) { add(ptr<entity>(&a), a.hot_x, a.hot_y); });
}

void CutsceneInteraction::clear_speech(cutscene_line&) {
    game::speech_bubbles.clear();
}

void CutsceneInteraction::wait_speech(cutscene_line&) {
    wait_for_speech = true;
}

void CutsceneInteraction::set_text(cutscene_line& line) {
    // Replaces any earlier text with the bracketed text, split by split_text with a limit of 38.
    const auto lines = split_text(line.bracketed_text(), 38);
    text_lines.assign(lines.begin(), lines.end());
}

void CutsceneInteraction::clear_text(cutscene_line&) {
    text_lines.clear();
}

void CutsceneInteraction::play_sound(cutscene_line& line) {
    std::string name;
    if (!line.word(name))
        return missing("'play_sound': expected name of sound");
    get_sound(name)->play(255, 255);
}

void CutsceneInteraction::play_music(cutscene_line& line) {
    std::string name;
    if (!line.word(name))
        return missing("'play_music': expected name of song");
    music::play(music::get(name));
}

void CutsceneInteraction::stop_music(cutscene_line&) {
    music::stop();
}

} // namespace corvane::tessera
