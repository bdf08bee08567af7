#include "game/shell/sdl_system.h"

#include "util/exception.h"
#include "util/log.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

namespace corvane::tessera {

namespace {

sdl_system* current = nullptr;

// A failing callback must not keep the others, or the library's shut-down, from running.
void run_guarded(void (*callback)()) {
    try {
        callback();
    } catch (const std::exception& e) {
        log_error("Exception in SDL exit callback: %s", exception_text(e));
    } catch (...) {
        log(log_level::error, "Exception in SDL exit callback: <Unknown exception>");
    }
}

} // namespace

sdl_system::sdl_system() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) != 0)
        throw std::runtime_error(std::string("Error initializing SDL: ") + SDL_GetError());
    current = this;
}

sdl_system::~sdl_system() {
    current = nullptr;
    for (auto callback = exit_callbacks_.rbegin(); callback != exit_callbacks_.rend(); ++callback)
        run_guarded(*callback);
    log(log_level::info, "Shutting down SDL...");
    SDL_Quit();
    log(log_level::info, "SDL successfully shut down.");
}

void sdl_system::on_exit(void (*callback)()) {
    if (!current)
        BOOST_THROW_EXCEPTION(error("Exit callbacks need a live sdl_system."));
    auto& callbacks = current->exit_callbacks_;
    if (std::find(callbacks.begin(), callbacks.end(), callback) == callbacks.end())
        callbacks.push_back(callback);
}

} // namespace corvane::tessera
