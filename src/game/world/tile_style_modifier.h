#pragma once

namespace corvane::tessera {

// Sets the global tile style, which every tile draw adds to its flags, for its own
// lifetime; the style before it comes back when it ends.
class tile_style_modifier {
public:
    explicit tile_style_modifier(unsigned int style);
    ~tile_style_modifier();
    tile_style_modifier(const tile_style_modifier&) = delete;
    tile_style_modifier& operator=(const tile_style_modifier&) = delete;

    static unsigned int get_current();

private:
    unsigned int saved_;
};

} // namespace corvane::tessera
