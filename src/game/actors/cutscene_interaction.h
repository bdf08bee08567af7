#pragma once

#include "game/script/ptr.h"
#include "game/shell/interaction.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace corvane::tessera {

class cutscene_line;
class entity;
class Entity;
class font;
class Level;

// The full-screen player of one cutscene script: each 20 ms step it reads and runs lines
// up to the next wait, then moves the view, the actors and the speech bubbles. The menu
// action ends it; in test mode jump pauses, fire rewinds and the end only pauses.
class CutsceneInteraction : public Interaction {
public:
    CutsceneInteraction(const std::string& script_text, bool test_mode);
    ~CutsceneInteraction() override;

    void draw(int fraction) const override;
    int update() override;

    std::istringstream script;
    int wait_steps = 0;
    int scroll_dx = 0;
    int scroll_dy = 0;
    int frame = 0;
    std::map<std::string, int> actor_ids;
    boost::shared_ptr<tessera::font> font;
    std::string hint = "Press ESC to skip";
    int hint_until = 0;
    std::vector<ptr<entity>> actor_snapshot;
    int actor_index = 0;
    int actor_filter = -1;
    std::vector<std::string> text_lines;
    std::shared_ptr<Level> saved_level;
    bool wait_for_speech = false;
    bool test_mode = false;
    bool paused = false;
    bool finished = false;

    // One step of the script, as update runs it.
    void run_step();
    // Runs one line; false when a story box was left without its confirm result.
    bool execute(const std::string& text);

private:
    using command = void (CutsceneInteraction::*)(cutscene_line&);
    static const std::map<std::string, command>& commands();

    void handle_test_keys();
    void rewind();
    void count_down();
    void update_world();
    void draw_scene(int fraction) const;
    void draw_texts() const;

    // The actor cursor: the first, then each next actor with an identifier (all actors
    // for "*"); null at the end.
    Entity* first_actor(const std::string& id);
    Entity* first_actor();
    Entity* next_actor();
    template <typename Action> void for_actors(const std::string& id, Action action);
    template <typename Action> void for_actors_with_pair(cutscene_line& line, const char* message, Action action);

    void level(cutscene_line& line);
    void no_level(cutscene_line& line);
    void advance(cutscene_line& line);
    void set_view(cutscene_line& line);
    void set_scroll(cutscene_line& line);
    void create(cutscene_line& line);
    void kill(cutscene_line& line);
    void kill_all(cutscene_line& line);
    void set_velocity(cutscene_line& line);
    void accelerate(cutscene_line& line);
    void move(cutscene_line& line);
    void set_hot_spot(cutscene_line& line);
    void set_appearance(cutscene_line& line);
    void story_box(cutscene_line& line);
    void speak(cutscene_line& line);
    void clear_speech(cutscene_line& line);
    void wait_speech(cutscene_line& line);
    void set_text(cutscene_line& line);
    void clear_text(cutscene_line& line);
    void play_sound(cutscene_line& line);
    void play_music(cutscene_line& line);
    void stop_music(cutscene_line& line);

    bool story_box_declined = false;
};

} // namespace corvane::tessera
