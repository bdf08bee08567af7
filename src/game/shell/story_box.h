#pragma once

#include "game/shell/formatted_text.h"
#include "game/shell/menu.h"
#include "game/shell/window_interaction.h"

#include <boost/container/vector.hpp>

#include <string>

namespace corvane::tessera {

// The picture drawn at the left of a story box's text; the world's tiles provide it.
class story_portrait {
public:
    virtual ~story_portrait() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void draw(int x, int y) const = 0;
};

// The window that tells the story: its text typed out one character per step, quoted
// speech in the speaker's colour. Timed boxes close by themselves after a time that grows
// with the text; the menu action skips.
class StoryBox : public WindowInteraction {
public:
    enum phase_id { typing, waiting, closing };

    // colour is 0xRRGGBB; portrait may be null.
    StoryBox(const std::string& text, int colour, bool timed, const story_portrait* portrait);

    void draw(int x, int y) const override;
    // 1 closed, 2 skipped with the menu action, else 0.
    int update() override;

    int width = 0;
    int height = 0;
    formatted_text text;
    int shown = 0;
    int phase = typing;
    bool skipped = false;

protected:
    const story_portrait* portrait;

private:
    void type();
    void wait();
};

// A story box with choices under its text.
class StoryBoxMenu : public StoryBox {
public:
    StoryBoxMenu(const std::string& text, const boost::container::vector<std::string>& choices, int colour,
                 const story_portrait* portrait);

    void draw(int x, int y) const override;
    // The chosen index + 1, or -1, once the box closes.
    int update() override;

    menu choices;
    int result = -1;
};

// Each quotation, quote marks included, in the colour's markup; colour is 0xRRGGBB
// (only its low 24 bits count).
std::string mark_speech(const std::string& text, int colour);

// True when the box closed normally, false when the player skipped it.
bool story_box(const std::string& text, int colour, bool timed, const story_portrait* portrait);
// The chosen index from 0, or -1 when cancelled or skipped.
int story_box_menu(const std::string& text, const boost::container::vector<std::string>& choices, int colour,
                   const story_portrait* portrait);

} // namespace corvane::tessera
