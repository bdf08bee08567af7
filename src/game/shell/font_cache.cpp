/*
 * Loads fonts by name and size and keeps each in a process-wide map keyed by that pair, so
 * repeated requests share one object. Names with a '.' go to the outline loader and others to the
 * 8x8 loader, whose raw file bytes sit in a separate function-static map that clear_font_cache
 * leaves untouched. The clear function is handed to sdl_system::on_exit each time the font map
 * receives its first entry.
 */
#include "game/shell/font_cache.h"

#include "game/shell/data_files.h"
#include "game/shell/freetype_font.h"
#include "game/shell/large_font.h"
#include "game/shell/sdl_system.h"
#include "game/shell/small_font.h"
#include "game/shell/static_cache.h"

#include <boost/make_shared.hpp>
#include <boost/throw_exception.hpp>

#include <map>
#include <stdexcept>
#include <utility>

namespace corvane::tessera {

namespace {

using font_key = std::pair<std::string, int>;

using cached_fonts = static_cache<std::map<font_key, boost::shared_ptr<font>>, struct cached_fonts_tag>;

// The bytes of each 8x8 font file, read at most once per run.
const font8x8_data& raw_font8x8(const std::string& name) {
    static std::map<std::string, font8x8_data> raw;
    const auto found = raw.find(name);
    if (found != raw.end())
        return found->second;
    // find has just failed, so emplace inserts. If reading or copying the file throws, nothing is
    // stored and a later call reads the file again.
    return raw.emplace(name, make_font8x8_data(data_files.read("fonts/" + name + ".fnt"))).first->second;
}

} // namespace

boost::shared_ptr<font> get_font(const std::string& name, int size) {
    auto& fonts = cached_fonts::get();
    const font_key key(name, size);
    const auto found = fonts.find(key);
    if (found != fonts.end())
        return found->second;
    boost::shared_ptr<font> loaded =
        name.find('.') != std::string::npos ? load_freetype_font(name, size) : load_font8x8(name, size);
    // Registered again whenever the cache fills anew, so that each owner of the media
    // library empties it before shutting down.
    if (fonts.empty())
        sdl_system::on_exit(&clear_font_cache);
    fonts.emplace(key, loaded);
    return loaded;
}

boost::shared_ptr<font> load_font8x8(const std::string& name, int size) {
    const font8x8_data& data = raw_font8x8(name);
    // Both sizes share the same cached bytes; the size only picks the class.
    if (size == 8)
        return boost::make_shared<small_font>(data);
    if (size == 16)
        return boost::make_shared<large_font>(data);
    BOOST_THROW_EXCEPTION(std::runtime_error("Illegal size for 8x8 font: " + std::to_string(size)));
}

boost::shared_ptr<font> load_freetype_font(const std::string& name, int size) {
    // Each call reads the file and builds a face of its own.
    auto data = std::make_shared<freetype_font_data>(data_files.read("fonts/" + name));
    return boost::make_shared<freetype_font>(std::move(data), size);
}

void clear_font_cache() {
    cached_fonts::clear();
}

} // namespace corvane::tessera
