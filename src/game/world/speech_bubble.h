#pragma once

#include "game/script/ptr.h"
#include "game/shell/formatted_text.h"
#include "game/shell/menu.h"
#include "game/world/game.h"

#include <string>
#include <vector>

namespace corvane::tessera {

class deserializer;
class entity;
class serializer;

// A bubble of text next to a speaker (or centred on the screen without one), typed out one
// character a step, with an optional menu of choices under the text. A timed bubble closes
// by itself; when a bubble closes it leaves game::speech_bubbles and tells its notify
// target which choice was taken (-1: dismissed). The world declares it; the actors build it.
class speech_bubble {
public:
    enum phase_id { typing = 0, reading = 1, closing = 2 };

    speech_bubble(ptr<entity> speaker, int offset_x, int offset_y, const std::string& text, int colour,
                  bool timed, ptr<entity> notify_target, int notify_code,
                  const std::vector<std::string>& choices);
    // Reads the record save wrote; a damaged one throws deserializer::error.
    explicit speech_bubble(deserializer& d);
    ~speech_bubble();
    speech_bubble(const speech_bubble&) = delete;
    speech_bubble& operator=(const speech_bubble&) = delete;

    // -1 when the speaker is dead (nothing changes), 1 when the bubble closed, else 0.
    int update();
    void draw(const game::view& v) const;
    void save(serializer& s) const;

    int get_width() const;
    int get_height() const;
    // Characters of the text without its colour markup.
    int get_length() const { return layout.get_length(); }

    std::string text;
    std::vector<std::string> choices;
    formatted_text layout;
    ptr<entity> speaker;
    ptr<entity> notify_target;
    int notify_code = 0;
    int offset_x = 0;
    int offset_y = 0;
    int phase = typing;
    int counter = 0;
    int colour = 0;
    bool cancelled = false;
    bool timed = false;
    menu choice_menu;

private:
    void lay_out();
    int update_typing();
    int update_reading();
    int update_closing();
};

} // namespace corvane::tessera
