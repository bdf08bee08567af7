#pragma once

#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/positioning.hpp>

#include <ios>
#include <memory>

struct SDL_RWops;

namespace corvane::fs {

// A seekable Boost.Iostreams device over an SDL_RWops. Copies share the RWops,
// which is closed when the last copy goes. Flushing the stream also empties the C
// library's buffer under a file's RWops, so flushed data is in the file at once.
class sdl_rw_device {
public:
    using char_type = char;
    struct category : boost::iostreams::seekable_device_tag, boost::iostreams::flushable_tag {};

    // Takes ownership of ops.
    explicit sdl_rw_device(SDL_RWops* ops);

    std::streamsize read(char* s, std::streamsize n);
    std::streamsize write(const char* s, std::streamsize n);
    boost::iostreams::stream_offset seek(boost::iostreams::stream_offset off, std::ios_base::seekdir way);
    bool flush();

private:
    std::shared_ptr<SDL_RWops> ops_;
};

} // namespace corvane::fs
