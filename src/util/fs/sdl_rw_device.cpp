/*
 * Adapts an SDL_RWops to a Boost.Iostreams seekable device; the shared_ptr's deleter calls
 * SDL_RWclose once the last copy is gone.
 */
#include "util/fs/sdl_rw_device.h"

#include <SDL_rwops.h>

#include <cstdio>

namespace corvane::fs {

sdl_rw_device::sdl_rw_device(SDL_RWops* ops) : ops_(ops, [](SDL_RWops* p) { SDL_RWclose(p); }) {}

std::streamsize sdl_rw_device::read(char* s, std::streamsize n) {
    const std::size_t got = SDL_RWread(ops_.get(), s, 1, static_cast<std::size_t>(n));
    // SDL_RWread gives 0 both at end and on error; both become -1, the end of input for
    // Boost.Iostreams.
    return got == 0 ? -1 : static_cast<std::streamsize>(got);
}

std::streamsize sdl_rw_device::write(const char* s, std::streamsize n) {
    return static_cast<std::streamsize>(SDL_RWwrite(ops_.get(), s, 1, static_cast<std::size_t>(n)));
}

boost::iostreams::stream_offset sdl_rw_device::seek(boost::iostreams::stream_offset off,
                                                    std::ios_base::seekdir way) {
    const int whence = way == std::ios_base::beg   ? RW_SEEK_SET
                       : way == std::ios_base::cur ? RW_SEEK_CUR
                                                   : RW_SEEK_END;
    return SDL_RWseek(ops_.get(), off, whence);
}

// Only a stdio-backed RWops has a buffer to empty; every other kind reports success.
bool sdl_rw_device::flush() {
#ifdef HAVE_STDIO_H
    if (ops_->type == SDL_RWOPS_STDFILE)
        return std::fflush(ops_->hidden.stdio.fp) == 0;
#endif
    return true;
}

} // namespace corvane::fs
