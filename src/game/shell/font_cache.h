#pragma once

#include <boost/shared_ptr.hpp>

#include <string>

namespace corvane::tessera {

class font;

// The font of a name and size, loaded on first request from data_files and kept: a name
// with a '.' anywhere is an outline font file under "fonts/" (sizes in pixels); any other
// name an 8x8 font "fonts/<name>.fnt" at size 8 or 16. A loader's error passes on and
// nothing is cached. The cache empties itself before the media library shuts down.
boost::shared_ptr<font> get_font(const std::string& name, int size);

// A new 8x8 font; its file is read once per run. Any size but 8 and 16 throws
// std::runtime_error "Illegal size for 8x8 font: <size>", after the read.
boost::shared_ptr<font> load_font8x8(const std::string& name, int size);
// A new outline font over the bytes of "fonts/<name>".
boost::shared_ptr<font> load_freetype_font(const std::string& name, int size);

// Releases every cached font.
void clear_font_cache();

} // namespace corvane::tessera
