#include "core/input/sdl_system.h"

#include "util/cached_base.h"
#include "util/exception.h"
#include "util/log.h"

#include <SDL.h>

namespace corvane {

namespace {

int live_count = 0;

// SDL's info, warn, error and critical priorities sit two above the matching engine
// levels; verbose, debug and anything unknown go to the debug level.
log_level level_of(SDL_LogPriority priority) {
    if (priority >= SDL_LOG_PRIORITY_INFO && priority <= SDL_LOG_PRIORITY_CRITICAL)
        return static_cast<log_level>(priority - 2);
    return log_level::debug;
}

void log_sdl_message(void*, int, SDL_LogPriority priority, const char* message) {
    log(level_of(priority), message != nullptr ? std::string(message) : std::string());
}

int answer_event(const SDL_Event& event) {
    if (event.type == SDL_APP_LOWMEMORY)
        release_some_cached_objects();
    return 1;
}

} // namespace

sdl_system::sdl_system(unsigned int flags) {
    if (live_count == 0) {
        if (SDL_Init(flags) != 0)
            raise_sdl_error();
        SDL_LogSetOutputFunction(&log_sdl_message, nullptr);
        SDL_LogSetAllPriority(SDL_LOG_PRIORITY_WARN);
        SDL_AddEventWatch(&sdl_system::event_filter_fn, this);
    } else if (SDL_InitSubSystem(flags) != 0) {
        raise_sdl_error();
    }
    ++live_count;
}

sdl_system::~sdl_system() {
    if (--live_count == 0)
        SDL_Quit();
}

// The watch outlives the guard it was installed with, so it never touches that guard.
int sdl_system::event_filter_fn(void*, SDL_Event* event) {
    return answer_event(*event);
}

int sdl_system::filter_event(const SDL_Event& event) {
    return answer_event(event);
}

int sdl_system::live_guards() {
    return live_count;
}

void raise_sdl_error() {
    BOOST_THROW_EXCEPTION(error(SDL_GetError()));
}

} // namespace corvane
