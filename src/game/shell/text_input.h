#pragma once

#include <boost/shared_ptr.hpp>

#include <string>

namespace corvane::tessera {

class font;

// A one-line text entry field that a screen embeds: the screen forwards its typed
// characters and key presses, steps it once per update for the joystick and draws it.
// The owner's filter decides which characters may enter, its validator whether the text
// may be accepted; a rejected text is shown in red and cannot be confirmed.
class TextInput {
public:
    using filter_function = bool (*)(char);
    using validator_function = bool (*)(const std::string&);

    // The initial text is kept whole even when it is longer than max_length.
    TextInput(int max_length, const std::string& initial, filter_function filter, validator_function validator);

    // One typed character (key 0) or one key press (character 0). 1 accepted, -1
    // cancelled, 0 go on.
    int handle_key(int character, int key);
    // The joystick's confirm and cancel; the keyboard acts only through handle_key, so keys
    // bound to actions never finish the field.
    int update();
    void draw(int x, int y) const;

    std::string text;
    int max_length;
    int cursor;
    boost::shared_ptr<font> text_font;
    filter_function filter;
    validator_function validator;

private:
    void insert(int character);
    void erase_at_cursor();
    bool accepted() const;
};

} // namespace corvane::tessera
