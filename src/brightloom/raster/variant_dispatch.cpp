/*
 * Picks the pixel-operation variant once per draw. The inputs are the render mode plus either the
 * bitmap's opacity and two texture pointers, or the two fill colours. Textured choices combine two
 * decisions: an opacity class drawn from the alpha and the bitmap, and a texture form drawn from
 * the pointers. Normal mode crosses them into nine variants; additive and subtractive use only the
 * form, set-light only the opacity. Light, weak light and shadow have one variant each. Unknown
 * modes and fully transparent equal colours give variant::none, which draws nothing.
 */
#include "brightloom/raster/variant_dispatch.h"

#include "brightloom/bitmap_data.h"

namespace corvane::brightloom::raster {

namespace {

enum class opacity_kind { opaque, transparent, translucent };

opacity_kind textured_opacity(unsigned char alpha, const bitmap_data& bitmap) {
    // Alpha is tested first, so a style alpha below 255 settles the class without asking the
    // bitmap anything. is_opaque is consulted only when the bitmap has no alpha channel.
    if (alpha != 255 || bitmap.has_alpha_channel())
        return opacity_kind::translucent;
    return bitmap.is_opaque() ? opacity_kind::opaque : opacity_kind::transparent;
}

variant by_opacity(opacity_kind k, variant opaque, variant transparent, variant translucent) {
    switch (k) {
    case opacity_kind::opaque:
        return opaque;
    case opacity_kind::transparent:
        return transparent;
    case opacity_kind::translucent:
        // Breaking here sends translucent, and any value outside the three enumerators, to the
        // return after the switch.
        break;
    }
    return translucent;
}

// The single, dual or dual0 form of one mode by the texture pointers.
variant by_textures(const unsigned int* texture0, const unsigned int* texture1, variant single, variant dual,
                    variant dual0) {
    // A null unlit texture is checked before equality, so two null pointers give dual0, not
    // single.
    if (!texture0)
        return dual0;
    // Identical pointers draw one texture with no mixing by the light buffer.
    return texture0 == texture1 ? single : dual;
}

} // namespace

variant choose_textured(render_modes::type mode, unsigned char alpha, const bitmap_data& bitmap,
                        const unsigned int* texture0, const unsigned int* texture1) {
    switch (mode) {
    case render_modes::normal: {
        // The opacity class is computed once and reused for all three forms. All three candidate
        // variants are built before by_textures picks one.
        const opacity_kind k = textured_opacity(alpha, bitmap);
        return by_textures(
            texture0, texture1,
            by_opacity(k, variant::normal_opaque, variant::normal_transparent, variant::normal_translucent),
            by_opacity(k, variant::dual_opaque, variant::dual_transparent, variant::dual_translucent),
            by_opacity(k, variant::dual0_opaque, variant::dual0_transparent, variant::dual0_translucent));
    }
    case render_modes::additive:
        return by_textures(texture0, texture1, variant::additive, variant::dual_additive,
                           variant::dual0_additive);
    case render_modes::subtractive:
        return by_textures(texture0, texture1, variant::subtractive, variant::dual_subtractive,
                           variant::dual0_subtractive);
    case render_modes::light:
        // These three modes ignore alpha, bitmap and texture pointers entirely.
        return variant::light;
    case render_modes::weak_light:
        return variant::weak_light;
    case render_modes::shadow:
        return variant::shadow;
    case render_modes::set_light:
        return by_opacity(textured_opacity(alpha, bitmap), variant::set_light_opaque,
                          variant::set_light_transparent, variant::set_light_translucent);
    }
    // Reached only for a mode value outside the listed cases.
    return variant::none;
}

variant choose_untextured(render_modes::type mode, unsigned int color0, unsigned int color1) {
    // Only colour 0's transparency byte is read, so colour 1's opacity never affects the choice.
    const unsigned int t = transparency(color0);
    const bool equal = color0 == color1;
    switch (mode) {
    case render_modes::normal:
        // Differing colours always take a dual variant. Even t = 255 gives dual_translucent here,
        // because the none shortcut below applies only to equal colours.
        if (!equal)
            return t == 0 ? variant::dual_opaque : variant::dual_translucent;
        if (t == 255)
            return variant::none;
        // A t of 1 to 254 counts as translucent; for example, t = 128 gives normal_translucent.
        return t == 0 ? variant::normal_opaque : variant::normal_translucent;
    case render_modes::additive:
        return equal ? variant::additive : variant::dual_additive;
    case render_modes::subtractive:
        return equal ? variant::subtractive : variant::dual_subtractive;
    case render_modes::light:
        return variant::light;
    case render_modes::weak_light:
        return variant::weak_light;
    case render_modes::shadow:
        return variant::shadow;
    case render_modes::set_light:
        // Set-light has no dual form for colours, so only colour 0 decides between none, opaque
        // and translucent.
        if (t == 255)
            return variant::none;
        return t == 0 ? variant::set_light_opaque : variant::set_light_translucent;
    }
    return variant::none;
}

} // namespace corvane::brightloom::raster
