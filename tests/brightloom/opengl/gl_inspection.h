/*
 * Lets the OpenGL driver tests look inside GL. read_texture copies level 0 of a 2D texture into a
 * texture_image: it saves the active unit and unit 0's 2D binding, binds the texture on unit 0,
 * reads its size and texels, then puts both back. gl_call_counter replaces GLEW's function
 * pointers with counting wrappers for as long as it lives. The wrappers reach the real functions
 * only through one static block of saved pointers, so the counter must be built after GLEW has
 * loaded its pointers.
 */
#pragma once

#include "util/vector.h"

#include <GL/glew.h>

#include <vector>

namespace corvane::test {

// A texture's size and texels as 0xRRGGBBAA, bottom row first; the bindings the driver
// caches are restored afterwards.
struct texture_image {
    vector<int, 2> size;
    // Row-major with size.x texels per row. GL_UNSIGNED_INT_8_8_8_8 puts red in the high byte of
    // each unsigned int, whatever the host byte order.
    std::vector<unsigned int> texels;

    // The index is computed in size_t so large textures cannot overflow int; for example, at 1024
    // wide, (3, 2) is texel 2051. There is no bounds check.
    unsigned int at(int x, int y) const { return texels[std::size_t(y) * std::size_t(size.x) + std::size_t(x)]; }
};

inline texture_image read_texture(unsigned int texture) {
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // Switching to unit 0 before reading the binding means the binding saved is the one the bind
    // below replaces.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    texture_image image;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.size.x);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &image.size.y);
    image.texels.resize(std::size_t(image.size.x) * std::size_t(image.size.y));
    // Each RGBA texel is 4 bytes, so with an alignment of 4 rows have no padding and fill exactly
    // the resized vector. The setting is left in place afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8, image.texels.data());
    // The binding is restored while unit 0 is still active, and only then the unit; the other
    // order would restore the binding on the wrong unit.
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glActiveTexture(GLenum(active));
    return image;
}

// Counts the calls that upload uniforms or change the program, the framebuffer, the
// active texture unit or the blend equation while it lives, by standing in for GLEW's
// entry points (which the driver's GLEW set up).
class gl_call_counter {
public:
    // The originals are saved before any pointer is overwritten, and the counts are zeroed last so
    // that earlier counters leave nothing behind.
    gl_call_counter() {
        saved = originals();
        // The lambdas capture nothing so they convert to GLEW's plain function-pointer types; this
        // is why the counts and the saved pointers are static.
        __glewUniform1f = [](GLint l, GLfloat v) { ++uniforms; saved.uniform1f(l, v); };
        __glewUniform2f = [](GLint l, GLfloat a, GLfloat b) { ++uniforms; saved.uniform2f(l, a, b); };
        __glewUniform1i = [](GLint l, GLint v) { ++uniforms; saved.uniform1i(l, v); };
        __glewUniform3fv = [](GLint l, GLsizei n, const GLfloat* v) { ++uniforms; saved.uniform3fv(l, n, v); };
        __glewUniformMatrix3fv = [](GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
            ++uniforms;
            saved.uniform_matrix3fv(l, n, t, v);
        };
        __glewUseProgram = [](GLuint p) { ++state_changes; saved.use_program(p); };
        __glewBindFramebuffer = [](GLenum t, GLuint f) { ++state_changes; saved.bind_framebuffer(t, f); };
        __glewActiveTexture = [](GLenum u) { ++state_changes; saved.active_texture(u); };
        __glewBlendEquation = [](GLenum e) { ++state_changes; saved.blend_equation(e); };
        uniforms = 0;
        state_changes = 0;
    }
    // Puts back exactly the pointers saved at construction.
    ~gl_call_counter() {
        __glewUniform1f = saved.uniform1f;
        __glewUniform2f = saved.uniform2f;
        __glewUniform1i = saved.uniform1i;
        __glewUniform3fv = saved.uniform3fv;
        __glewUniformMatrix3fv = saved.uniform_matrix3fv;
        __glewUseProgram = saved.use_program;
        __glewBindFramebuffer = saved.bind_framebuffer;
        __glewActiveTexture = saved.active_texture;
        __glewBlendEquation = saved.blend_equation;
    }
    // Copying is deleted so the pointers are restored only once.
    gl_call_counter(const gl_call_counter&) = delete;
    gl_call_counter& operator=(const gl_call_counter&) = delete;

    // These are public so a test can read them and reset them between draws.
    static inline int uniforms = 0;
    static inline int state_changes = 0;

private:
    struct entry_points {
        PFNGLUNIFORM1FPROC uniform1f;
        PFNGLUNIFORM2FPROC uniform2f;
        PFNGLUNIFORM1IPROC uniform1i;
        PFNGLUNIFORM3FVPROC uniform3fv;
        PFNGLUNIFORMMATRIX3FVPROC uniform_matrix3fv;
        PFNGLUSEPROGRAMPROC use_program;
        PFNGLBINDFRAMEBUFFERPROC bind_framebuffer;
        PFNGLACTIVETEXTUREPROC active_texture;
        PFNGLBLENDEQUATIONPROC blend_equation;
    };
    static entry_points originals() {
        return {__glewUniform1f,  __glewUniform2f,        __glewUniform1i,
                __glewUniform3fv, __glewUniformMatrix3fv, __glewUseProgram,
                __glewBindFramebuffer, __glewActiveTexture, __glewBlendEquation};
    }
    static inline entry_points saved{};
};

} // namespace corvane::test
