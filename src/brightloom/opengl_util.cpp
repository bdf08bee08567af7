#include "brightloom/opengl_util.h"

#include "brightloom/display_settings.h"
#include "brightloom/exception.h"
#include "brightloom/window.h"
#include "util/log.h"

#include <GL/glew.h>

namespace corvane::brightloom {

namespace {

const char* error_pattern(GLenum error) {
    switch (error) {
    case GL_INVALID_ENUM:
        return "%s: Invalid enum.";
    case GL_INVALID_VALUE:
        return "%s: Invalid value.";
    case GL_INVALID_OPERATION:
        return "%s: Invalid operation.";
    case GL_STACK_OVERFLOW:
        return "%s: Stack overflow.";
    case GL_STACK_UNDERFLOW:
        return "%s: Stack underflow.";
    case GL_OUT_OF_MEMORY:
        return "%s: Out of memory.";
    case GL_TABLE_TOO_LARGE:
        return "%s: Table too large.";
    default:
        return nullptr;
    }
}

// Mesa's llvmpipe draws a window scene that does not start with a clear through its linear
// fast path when the window has colour only, and that path reads uniform colours with their
// components out of place. A stencil buffer, never tested against, keeps it on its exact path.
constexpr int stencil_bits = 8;

void request_attributes(int stencil) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencil);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
}

} // namespace

std::pair<SDL_Window*, SDL_GLContext> init_opengl(display_settings& settings) {
    request_attributes(stencil_bits);
    SDL_Window* window = create_window(settings, SDL_WINDOW_OPENGL);
    if (!window) {
        // A system without a stencil visual still gets its window.
        request_attributes(0);
        window = create_window(settings, SDL_WINDOW_OPENGL);
    }
    if (!window) {
        log_error("Failed to open window.");
        BOOST_THROW_EXCEPTION(exception());
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        log_error("Failed to create OpenGL context.");
        BOOST_THROW_EXCEPTION(exception());
    }
    // The swap interval belongs to the current context, so it is asked for once there is one.
    SDL_GL_SetSwapInterval(1);
    const GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        log_error("Failed to initialize glew, error = %s.", int(glew));
        BOOST_THROW_EXCEPTION(exception());
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, settings.window_size.x, settings.window_size.y);
    return {window, context};
}

bool log_opengl_errors(const char* label) {
    const std::string text = label ? label : "OpenGL error";
    bool any = false;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        any = true;
        if (const char* pattern = error_pattern(error))
            log_error(pattern, text);
        else
            log_error("%s: unknown error (%s).", text, int(error));
    }
    return any;
}

void log_opengl_errors_and_throw(const char* label) {
    if (log_opengl_errors(label))
        BOOST_THROW_EXCEPTION(exception());
}

} // namespace corvane::brightloom
