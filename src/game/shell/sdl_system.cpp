#include "game/shell/sdl_system.h"

#include "util/exception.h"
#include "util/log.h"

#include <SDL.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <stdexcept>
#include <string>

namespace corvane::tessera {

namespace {

sdl_system* current = nullptr;

// SIGHUP's action before the library started, while hang-ups are forwarded.
struct sigaction hangup_before {};
bool forwarding_hangups = false;

// Closing the game's terminal is a quit request: the library's own SIGTERM handler turns
// it into its quit event, so the game saves on its way out as for any other.
void forward_hangup(int) {
    const int saved_errno = errno;
    ::kill(::getpid(), SIGTERM);
    errno = saved_errno;
}

bool has_handler(const struct sigaction& action) {
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

// Only while SIGTERM is a quit request, which it is not when the player turned the
// library's signal handlers off; and a hang-up ignored by the starter (nohup) stays so.
void start_forwarding_hangups() {
    struct sigaction quit_request {};
    struct sigaction hangup {};
    ::sigaction(SIGTERM, nullptr, &quit_request);
    ::sigaction(SIGHUP, nullptr, &hangup);
    if (forwarding_hangups || !has_handler(quit_request) || hangup.sa_handler != SIG_DFL)
        return;
    struct sigaction forward {};
    forward.sa_handler = &forward_hangup;
    sigemptyset(&forward.sa_mask);
    forward.sa_flags = SA_RESTART;
    forwarding_hangups = ::sigaction(SIGHUP, &forward, &hangup_before) == 0;
}

// Before the library restores SIGTERM's default, which a forwarded hang-up would meet.
void stop_forwarding_hangups() {
    if (forwarding_hangups)
        ::sigaction(SIGHUP, &hangup_before, nullptr);
    forwarding_hangups = false;
}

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
    start_forwarding_hangups();
    current = this;
}

sdl_system::~sdl_system() {
    current = nullptr;
    for (auto callback = exit_callbacks_.rbegin(); callback != exit_callbacks_.rend(); ++callback)
        run_guarded(*callback);
    log(log_level::info, "Shutting down SDL...");
    stop_forwarding_hangups();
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
