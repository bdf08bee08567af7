/*
 * A speech bubble over a speaker, or standing alone when it has none, that reveals its text, waits
 * while it is read, may offer a choice menu, and then closes. update dispatches on phase (typing,
 * then reading, then closing). It returns -1 once the speaker has died, 1 after the bubble has
 * removed itself and notified its target, and 0 otherwise. Construction and loading both end in
 * lay_out, which rebuilds the text layout and the menu from text and choices. save writes the
 * fields in the order the loading constructor reads them, and draw places everything relative to
 * the speaker's screen point.
 */
#include "game/world/speech_bubble.h"

#include "game/actors/bubble_frame.h"
#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/shell/display.h"
#include "game/shell/font_cache.h"
#include "game/shell/input.h"
#include "game/world/entity.h"
#include "game/world/tile.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_set.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace corvane::tessera {

namespace {

// Wrap width handed to formatted_text for the bubble's text.
constexpr int layout_width = 304;
// Reading steps of a timed bubble beyond twice its length.
constexpr int reading_grace = 127;

// A null pointer in the stream gives a null entity; a non-null object that is not an entity is
// rejected.
ptr<entity> read_entity(deserializer& d) {
    const ptr<object> o = d.read_object_ptr();
    ptr<entity> e = ptr_cast<entity>(o);
    if (o && !e)
        throw deserializer::error("speech bubble names no entity");
    return e;
}

// The speaker's point on the screen in pixels; far off the screen it is held at a distance
// where the bubble's pixels stay well inside the drawing code's range.
int anchor(int screen, int view, int speech_offset, int offset) {
    constexpr std::int64_t far_away = std::int64_t(1) << 20;
    // Worked in 64 bits so that screen minus view cannot overflow; for example, screen 5120 and
    // view 2560 give 2560 >> 8 = 10, before the offsets are added.
    const std::int64_t at = ((std::int64_t(screen) - view) >> 8) + speech_offset + offset;
    return int(std::clamp(at, -far_away, far_away));
}

// Pieces naming a negative, out-of-range or empty slot of the tile set are skipped rather than
// drawn.
void draw_frame_piece(const TileSet& set, const bubble_piece& p) {
    if (p.tile < 0 || std::size_t(p.tile) >= set.tiles.size() || !set.tiles[std::size_t(p.tile)])
        return;
    set.tiles[std::size_t(p.tile)]->draw(p.x, p.y, 0, p.flags, 255);
}

} // namespace

speech_bubble::speech_bubble(ptr<entity> speaker_, int offset_x_, int offset_y_, const std::string& text_,
                             int colour_, bool timed_, ptr<entity> notify_target_, int notify_code_,
                             const std::vector<std::string>& choices_)
    : text(text_), choices(choices_), speaker(std::move(speaker_)), notify_target(std::move(notify_target_)),
      notify_code(notify_code_), offset_x(offset_x_), offset_y(offset_y_), colour(colour_), timed(timed_) {
    // Builds the layout and the menu from the text and choices just stored.
    lay_out();
}

speech_bubble::speech_bubble(deserializer& d) {
    d >> text;
    speaker = read_entity(d);
    notify_target = read_entity(d);
    // Same order as save writes; a phase outside typing..closing means the stream is corrupt.
    d >> notify_code >> offset_x >> offset_y >> phase >> counter >> colour >> cancelled >> timed;
    if (phase < typing || phase > closing)
        throw deserializer::error("illegal speech bubble phase");
    const int count = d.read_count();
    for (int i = 0; i < count; ++i)
        choices.push_back(d.read_string());
    int selected = 0;
    d >> selected;
    // lay_out rebuilds the menu with selection 0, so the saved selection is applied only
    // afterwards. An out-of-range value falls back to 0; with 3 choices, a saved 5 becomes 0.
    lay_out();
    choice_menu.selected = selected >= 0 && selected < count ? selected : 0;
}

speech_bubble::~speech_bubble() = default;

void speech_bubble::lay_out() {
    layout = formatted_text(text, layout_width, get_font("VeraSeBd.ttf", 16));
    // Always starts at selection 0; the loading constructor depends on this and restores the saved
    // index after the call.
    choice_menu = menu(boost::container::vector<std::string>(choices.begin(), choices.end()), 0);
}

void speech_bubble::save(serializer& s) const {
    s << text;
    s.write_object_ptr(speaker);
    s.write_object_ptr(notify_target);
    s << notify_code << offset_x << offset_y << phase << counter << colour << cancelled << timed;
    // Written unsigned and read back with read_count as the number of choice strings that follow.
    s.write_unsigned(choices.size());
    for (const std::string& choice : choices)
        s << choice;
    s << choice_menu.selected;
}

int speech_bubble::get_width() const {
    // As wide as the wider of the text and the menu; the menu only counts when there are choices.
    return choices.empty() ? layout.get_width() : std::max(layout.get_width(), choice_menu.get_width());
}

int speech_bubble::get_height() const {
    // The menu stacks below the text, so its height adds to the total.
    return layout.get_height() + (choices.empty() ? 0 : choice_menu.get_height());
}

int speech_bubble::update() {
    // Only a bubble with a speaker can die this way; a free-standing bubble never returns -1.
    if (speaker && !speaker->alive)
        return -1;
    switch (phase) {
    case typing:
        return update_typing();
    case reading:
        return update_reading();
    default:
        return update_closing();
    }
}

int speech_bubble::update_typing() {
    const int length = get_length();
    // The menu key cancels at once, even before the text is fully shown.
    if (Input::get(Input::menu)) {
        cancelled = true;
        phase = closing;
        return 0;
    }
    if (Input::get(Input::fire)) {
        // Fire jumps straight to the full text; otherwise the bubble advances one step per update
        // and stays in typing until the counter reaches the length.
        counter = length;
    } else {
        if (counter < length)
            ++counter;
        if (counter < length)
            return 0;
    }
    // Reading starts only once every key is up, so a held key does not close it at once.
    if (Input::get(Input::any)) {
        counter = length;
        return 0;
    }
    // Restarts the counter, because reading uses it as its timer.
    counter = 0;
    phase = reading;
    return 0;
}

int speech_bubble::update_reading() {
    if (Input::get(Input::menu)) {
        cancelled = true;
        phase = closing;
    }
    // Timed bubbles count reading steps, saturating at the int maximum, and close once 2 × length
    // + 127 steps have passed. A 40-step text closes on the update where read reaches 207.
    if (timed) {
        const int read = counter;
        if (counter < std::numeric_limits<int>::max())
            ++counter;
        if (read >= 2 * get_length() + reading_grace)
            phase = closing;
    }
    if (!choices.empty()) {
        const int result = choice_menu.update();
        // Any non-zero menu result closes the bubble; -1 marks it as cancelled. With choices, a
        // plain key strike does not close it.
        if (result != 0) {
            cancelled = result == -1;
            phase = closing;
        }
        return 0;
    }
    // Without choices, any newly struck key closes the bubble.
    if (Input::get_strike(Input::any))
        phase = closing;
    return 0;
}

int speech_bubble::update_closing() {
    // Stays in closing, returning 0, while any key is still held.
    if (Input::get(Input::any))
        return 0;
    // The list may hold the last reference: keep this bubble alive until it has notified.
    boost::shared_ptr<speech_bubble> self;
    auto& list = game::speech_bubbles;
    const auto found = std::find_if(list.begin(), list.end(), [this](const auto& b) { return b.get() == this; });
    if (found != list.end()) {
        self = *found;
        list.erase(found);
    }
    // The target receives -1 when the bubble was cancelled, else the selected choice index, which
    // is 0 when there were no choices.
    if (notify_target)
        notify_target->notify(notify_code, cancelled ? -1 : choice_menu.selected);
    return 1;
}

void speech_bubble::draw(const game::view& v) const {
    int anchor_x = 0;
    int anchor_y = 0;
    if (speaker) {
        // Without a speaker both anchors stay 0, and place_bubble is told there is no speaker.
        anchor_x = anchor(speaker->get_screen_x(v), v.x, speaker->get_speech_x_offset(), offset_x);
        anchor_y = anchor(speaker->get_screen_y(v), v.y, speaker->get_speech_y_offset(), offset_y);
    }
    const int w = get_width();
    const int h = get_height();
    const bubble_placement at = place_bubble(bool(speaker), anchor_x, anchor_y, w, h);
    display::draw_bar(at.x, at.y, w, h, 0);
    const std::shared_ptr<TileSet> frame_set = get_tile_set("speech");
    if (frame_set)
        for (const bubble_piece& p : bubble_frame(at.x, at.y, w, h, at.tail))
            draw_frame_piece(*frame_set, p);
    // The colour goes into the upper bits with 0xFF in the low byte. While typing, only counter
    // steps of text are drawn; -1 draws all of it.
    layout.draw(at.x, at.y, (unsigned(colour) << 8) | 0xFFu, phase == typing ? counter : -1);
    if (!choices.empty() && phase != typing)
        choice_menu.draw(at.x, at.y + layout.get_height());
}

} // namespace corvane::tessera
