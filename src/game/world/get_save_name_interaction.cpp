/*
 * Runs the save-name window: a text field under a prompt collects the name, and after each step
 * its text is copied back through the caller's pointer. When a confirmed name matches an existing
 * save file, the user is asked whether to replace it, and a refusal reopens editing.
 */
#include "game/world/get_save_name_interaction.h"

#include "game/shell/font.h"
#include "game/shell/font_cache.h"
#include "game/world/save_game_file.h"

#include <boost/filesystem/operations.hpp>

namespace corvane::tessera {
namespace {

// Vertical gap in pixels between the prompt and the text field.
constexpr int field_offset = 18;
constexpr unsigned int prompt_colour = 0xffffffff;

} // namespace

GetSaveNameInteraction::GetSaveNameInteraction(std::string* name)
    : field_(int(max_save_name_length), *name, is_save_name_char, is_valid_save_name), name_(name),
      font_(get_font("VeraSeBd.ttf", 16)) {}

void GetSaveNameInteraction::draw(int x, int y) const {
    font_->draw_string(x, y, "Please name your game:", prompt_colour);
    field_.draw(x, y + field_offset);
}

int GetSaveNameInteraction::update() {
    // The field's result is latched: once it is non-zero, later updates stop consulting the field.
    if (result_ == 0)
        result_ = field_.update();
    *name_ = field_.text;
    // A cancelled entry (negative) is returned as is; only a confirmation is checked against
    // existing files and can be reset to 0, which keeps the text.
    if (result_ > 0 && declines_replacing())
        result_ = 0;
    return result_;
}

void GetSaveNameInteraction::handle_key(int character, int key) {
    if (result_ == 0)
        result_ = field_.handle_key(character, key);
}

bool GetSaveNameInteraction::declines_replacing() const {
    boost::system::error_code error;
    // The error_code overload reports problems instead of throwing, and only a definite "not
    // found" skips the question.
    if (boost::filesystem::status(save_file_path(field_.text), error).type() == boost::filesystem::file_not_found)
        return false;
    // Option 0 is "Replace old game"; any other answer counts as declining.
    return pulldown_menu({"Replace old game", "Cancel"}, 0) != 0;
}

} // namespace corvane::tessera
