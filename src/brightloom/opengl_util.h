#pragma once

#include <SDL_video.h>

#include <utility>

namespace corvane::brightloom {

class display_settings;

// Opens an OpenGL window for the settings with a current context and GLEW's entry
// points loaded, or throws brightloom::exception after logging why; a failed attempt
// leaves no window or context behind.
std::pair<SDL_Window*, SDL_GLContext> init_opengl(display_settings& settings);

// Logs every pending OpenGL error with the label ("OpenGL error" for null) and tells
// whether there was one.
bool log_opengl_errors(const char* label);
// The same, then throws brightloom::exception when there was an error.
void log_opengl_errors_and_throw(const char* label);

} // namespace corvane::brightloom
