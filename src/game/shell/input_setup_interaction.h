#pragma once

#include "game/shell/window_interaction.h"

#include <SDL_events.h>

#include <functional>
#include <string>

namespace corvane::tessera {

// A window listing bindable actions with their bindings: up and down move the cursor,
// confirm captures a new binding for the row, cancel closes it.
class InputSetupInteraction : public WindowInteraction {
public:
    void draw(int x, int y) const override;
    int update() override;

    // Waits for a new binding for the row and applies it.
    virtual void assign(int row) = 0;
    virtual int get_count() const = 0;
    virtual std::string get_action_name(int row) const = 0;
    virtual std::string get_binding_name(int row) const = 0;

    int selection = 0;
    bool capturing = false;

protected:
    // Every action reads released, then the screen is shown in its capture colours until
    // an event that `wanted` accepts arrives; that event is returned. A close request
    // throws quit_exception before anything changes.
    SDL_Event capture(const std::function<bool(const SDL_Event&)>& wanted);
};

} // namespace corvane::tessera
