/*
 * Hashes a transformation key by folding every field that the defaulted operator== compares into
 * one seed with boost::hash_combine. Each rational scale contributes its numerator and its
 * denominator, both widened to 64 bits.
 */
#include "brightloom/bitmap_transformation_key.h"

#include <boost/container_hash/hash.hpp>

#include <cstdint>

namespace corvane::brightloom {

std::size_t hash_value(const bitmap_transformation_key& key) {
    std::size_t seed = 0;
    boost::hash_combine(seed, hash_value(key.transform));
    boost::hash_combine(seed, key.alpha);
    boost::hash_combine(seed, key.swap_axes);
    boost::hash_combine(seed, key.flip_x);
    boost::hash_combine(seed, key.flip_y);
    for (const boost::rational<int>& scale : {key.scale_x, key.scale_y}) {
        boost::hash_combine(seed, std::int64_t(scale.numerator()));
        boost::hash_combine(seed, std::int64_t(scale.denominator()));
    }
    return seed;
}

} // namespace corvane::brightloom
