// The pack's cutscenes as a player sees them: each played by the real player one update
// step at a time and looked at after every step (and before every step of a story box it
// opens), drawn to the bitmap screen whenever its staging changed. Wherever a room or an
// actor shows, the picture is not mostly black; while a bubble shows, its speaker and the
// bubble lie wholly on the screen.
#include "game/actors/cutscene_interaction.h"
#include "game/shell/data_files.h"
#include "game/shell/display.h"
#include "game/shell/game_clock.h"
#include "game/shell/sound_hooks.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/speech_bubble.h"

#include "actor_fixture.h"
#include "support/pack_listing.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace corvane::tessera {
namespace {

constexpr int screen_w = 640;
constexpr int screen_h = 480;
// Opaque magenta: the screen is filled with it before one thing is drawn alone, so every
// pixel that thing draws, black ones too, differs from it.
constexpr unsigned int unpainted = 0x00FF00FF;

// Where drawn pixels lie on the screen; empty when nothing was drawn.
struct drawn_area {
    int left = screen_w;
    int top = screen_h;
    int right = -1;
    int bottom = -1;

    bool empty() const { return right < 0; }
    // A picture cut by the screen's edge reaches its outermost pixels.
    bool inside() const { return !empty() && left > 0 && top > 0 && right < screen_w - 1 && bottom < screen_h - 1; }
};

std::string describe(const drawn_area& a) {
    if (a.empty())
        return "nowhere";
    std::ostringstream out;
    out << "(" << a.left << ", " << a.top << ")-(" << a.right << ", " << a.bottom << ")";
    return out.str();
}

// Calls the look before every update of the screens a story box runs.
class nested_steps : public sound_control {
public:
    void pause() override {}
    void unpause() override {}
    void configure() override {}
    void update() override {
        if (look)
            look();
    }

    std::function<void()> look;
};

class CutsceneStaging : public test::actor_fixture {
protected:
    CutsceneStaging() {
        game_clock::set_tick_source([this] { return now += 20; });
        set_sound_control(&nested);
    }
    ~CutsceneStaging() override { set_sound_control(nullptr); }

    // The lines of the script that make an actor speak (not "speak *").
    static int actor_speeches(const std::string& script) {
        std::istringstream lines(script);
        int count = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string command;
            std::string speaker;
            if (words >> command >> speaker && command == "speak" && speaker != "*")
                ++count;
        }
        return count;
    }

    // Plays the cutscene as play_cutscene does, looking at it after every step.
    void play(const std::string& name, const std::string& script) {
        game::speech_bubbles.clear();
        CutsceneInteraction cutscene(script, false);
        game::set_level(nullptr);
        game::set_view(0, 0);
        game::clear_objects();
        last_staging.clear();
        nested.look = [&] { look(cutscene); };
        int steps = 0;
        for (; steps < step_limit; ++steps) {
            step();
            if (cutscene.update() != 0)
                break;
            look(cutscene);
        }
        nested.look = nullptr;
        EXPECT_LT(steps, step_limit) << name << " does not end by itself";
        game::speech_bubbles.clear();
    }

    void look(const CutsceneInteraction& cutscene) {
        game::view v = game::get_view(0);
        v.frame = cutscene.frame;
        // Pictures that differ only in their tiles' animation are looked at once.
        std::vector<std::intptr_t> now_staged = staging(v);
        if (now_staged == last_staging)
            return;
        last_staging = std::move(now_staged);
        const std::string at = "frame " + std::to_string(cutscene.frame);
        display::draw_bar(0, 0, screen_w, screen_h, 0);
        cutscene.draw(0);
        // Centred text alone on black is the one picture allowed to be mostly black.
        if (game::get_level() || !game::get_objects().empty()) {
            ++scene_pictures;
            const int black = black_pixels();
            if (black > screen_w * screen_h / 2)
                fault("mostly black", at + ": " + std::to_string(black) + " black pixels");
        }
        for (const boost::shared_ptr<speech_bubble>& bubble : game::speech_bubbles) {
            if (!bubble->speaker)
                continue;
            speakers_seen.insert(bubble);
            const drawn_area speaker = drawn_alone([&] { bubble->speaker->draw_subpixel_interpolated(v); });
            if (!speaker.inside())
                fault("speaker off the screen", at + ", \"" + bubble->text + "\" at " + describe(speaker));
            const drawn_area box = drawn_alone([&] { bubble->draw(v); });
            if (!box.inside())
                fault("bubble off the screen", at + ", \"" + bubble->text + "\" at " + describe(box));
        }
    }

    // What decides how much of the picture is covered and where speakers stand: the room,
    // the view, each actor's place and the bubbles shown.
    static std::vector<std::intptr_t> staging(const game::view& v) {
        std::vector<std::intptr_t> s{std::intptr_t(game::get_level().get()), v.x, v.y};
        for (const ptr<entity>& o : game::get_objects())
            s.insert(s.end(), {std::intptr_t(o.get()), o->get_screen_x(v), o->get_screen_y(v)});
        for (const boost::shared_ptr<speech_bubble>& bubble : game::speech_bubbles)
            s.push_back(std::intptr_t(bubble.get()));
        return s;
    }

    // A fault is counted; its first picture is described.
    void fault(const std::string& kind, const std::string& first) {
        auto& [count, text] = faults[kind];
        if (count++ == 0)
            text = first;
    }

    int black_pixels() const {
        int count = 0;
        for (int y = 0; y < screen_h; ++y) {
            const unsigned int* row = pixels()[y];
            count += int(std::count_if(row, row + screen_w, [](unsigned int p) { return (p & 0xFFFFFFu) == 0; }));
        }
        return count;
    }

    drawn_area drawn_alone(const std::function<void()>& draw) const {
        display::draw_bar(0, 0, screen_w, screen_h, unpainted);
        draw();
        drawn_area a;
        for (int y = 0; y < screen_h; ++y) {
            const unsigned int* row = pixels()[y];
            const auto painted = [](unsigned int p) { return p != unpainted; };
            const unsigned int* first = std::find_if(row, row + screen_w, painted);
            if (first == row + screen_w)
                continue;
            const auto last = std::find_if(std::make_reverse_iterator(row + screen_w), std::make_reverse_iterator(first),
                                           painted);
            a.left = std::min(a.left, int(first - row));
            a.right = std::max(a.right, int(last.base() - row) - 1);
            a.top = std::min(a.top, y);
            a.bottom = y;
        }
        return a;
    }

    const brightloom::bitmap& pixels() const { return screen; }

    static constexpr int step_limit = 20000;
    nested_steps nested;
    std::vector<std::intptr_t> last_staging;
    int scene_pictures = 0;
    // Held, so that no two bubbles seen share an address.
    std::set<boost::shared_ptr<speech_bubble>> speakers_seen;
    // Per kind of fault: how many pictures show it, and the first of them.
    std::map<std::string, std::pair<int, std::string>> faults;
};

TEST_F(CutsceneStaging, EveryPictureIsFullAndEverySpeakerIsOnScreenWhileSheSpeaks) {
    const std::vector<std::string> names = corvane::test::text_file_names("cutscenes/");
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        const std::string script = data_files.read("cutscenes/" + name + ".txt");
        scene_pictures = 0;
        speakers_seen.clear();
        faults.clear();
        play(name, script);
        for (const auto& [kind, seen] : faults)
            ADD_FAILURE() << name << ": " << kind << " in " << seen.first << " pictures, first at " << seen.second;
        EXPECT_GT(scene_pictures, 0) << name << " shows no scene";
        EXPECT_GE(int(speakers_seen.size()), actor_speeches(script)) << name;
    }
}

} // namespace
} // namespace corvane::tessera
