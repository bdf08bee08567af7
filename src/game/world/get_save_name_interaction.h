#pragma once

#include "game/shell/text_input.h"
#include "game/shell/window_interaction.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace corvane::tessera {

class font;

// The window that asks a new game's save name. Confirming the name of a game that exists
// asks first whether to replace it; declining goes back to the entry with the text kept.
class GetSaveNameInteraction : public WindowInteraction {
public:
    // The entry starts from *name and writes its text back there every step.
    explicit GetSaveNameInteraction(std::string* name);

    void draw(int x, int y) const override;
    // 1 confirmed, -1 cancelled, 0 still asking.
    int update() override;
    void handle_key(int character, int key) override;

private:
    bool declines_replacing() const;

    TextInput field_;
    int result_ = 0;
    std::string* name_;
    boost::shared_ptr<font> font_;
};

} // namespace corvane::tessera
