/*
 * Works out how far an integer self edge can move along a motion before it meets a world edge, and
 * what motion is left when it is blocked. common_frame measures both edges along a side axis
 * across the motion and a depth axis along the self edge's normal. nearest_contact picks the world
 * point the self edge reaches first, and find_collision scales the motion down to that depth.
 * find_collisions keeps the shortest motion over all facing edge pairs.
 * calculate_deflection_vector takes slide directions from pairs that are blocked at once and
 * projects the motion onto the one that points most along it.
 */
#include "util/geometry.h"

#include "util/log.h"

#include <cstdint>
#include <limits>
#include <numeric>

namespace corvane {

namespace {

// The arithmetic is 32-bit with 64-bit steps where a product needs them. Overflow is
// outside what the callers use; where it happens it wraps, as two's complement would.

using v2 = vector<int, 2>;

// Keeps the low 32 bits, so 2^32 + 5 becomes 5 and 2^31 becomes -2^31.
int wrap(std::int64_t x) {
    return static_cast<int>(static_cast<std::uint32_t>(x));
}
int mul(int a, int b) {
    return wrap(static_cast<std::int64_t>(a) * b);
}
std::int64_t mul64(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// Negating through unsigned maps INT64_MIN to itself instead of overflowing; floor_div and
// truncating_div use this when the divisor is -1.
std::int64_t negated(std::int64_t x) {
    return static_cast<std::int64_t>(0u - static_cast<std::uint64_t>(x));
}

v2 sub(const v2& a, const v2& b) {
    return v2(wrap(static_cast<std::int64_t>(a.x) - b.x), wrap(static_cast<std::int64_t>(a.y) - b.y));
}

int dot(const v2& a, const v2& b) {
    return static_cast<int>(static_cast<std::uint32_t>(a.x) * static_cast<std::uint32_t>(b.x) +
                            static_cast<std::uint32_t>(a.y) * static_cast<std::uint32_t>(b.y));
}

std::uint32_t magnitude(int x) {
    return x < 0 ? 0u - static_cast<std::uint32_t>(x) : static_cast<std::uint32_t>(x);
}

// Divided by the non-negative gcd of its components; a zero vector stays zero.
v2 reduced(const v2& v) {
    // For example (4, -6) reduces to (2, -3), and (INT_MIN, 0) to (-1, 0), since magnitude gives
    // 2^31 without overflowing.
    const std::int64_t g = std::gcd(magnitude(v.x), magnitude(v.y));
    if (g == 0)
        return v;
    return v2(static_cast<int>(v.x / g), static_cast<int>(v.y / g));
}

// Rounds towards negative infinity, so -7 / 2 gives -4 where C++ division gives -3. A zero divisor
// returns a unchanged, and -1 goes through negated because INT64_MIN / -1 overflows.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    if (b == 0)
        return a;
    if (b == -1)
        return negated(a);
    std::int64_t q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0))
        --q;
    return q;
}

std::int64_t truncating_div(std::int64_t a, std::int64_t b) {
    if (b == -1)
        return negated(a);
    return a / b;
}

bool is_zero(const v2& v) {
    return v.x == 0 && v.y == 0;
}

// The direction turned a quarter turn.
v2 normal_of(const v2& direction) {
    return v2(direction.y, wrap(negated(direction.x)));
}

// A world edge takes part only when its normal faces against the motion.
bool faces(const edge<int, 2>& world, const v2& v) {
    // For a world edge from (0, 0) to (1, 0) the normal is (0, -1). A motion of (0, 1) gives -1
    // and takes part; a motion of (0, -1) does not.
    return dot(v, normal_of(sub(world.end, world.start))) < 0;
}

// Side coordinates run across the motion, depth coordinates along the self edge's
// normal; both are relative to the self edge's start point.
struct frame {
    v2 normal;
    int s_b = 0, s_c = 0, s_d = 0;
    int r_c = 0, r_d = 0;
};

std::optional<frame> common_frame(const edge<int, 2>& self, const edge<int, 2>& world, const v2& v) {
    const v2 ab = sub(self.end, self.start);
    const v2 ac = sub(world.start, self.start);
    const v2 ad = sub(world.end, self.start);
    const v2 across = reduced(v2(wrap(negated(v.y)), v.x));
    frame f;
    f.normal = reduced(normal_of(ab));
    f.s_b = dot(across, ab);
    f.s_c = dot(across, ac);
    f.s_d = dot(across, ad);
    // Along across, the self edge spans 0 to s_b and the world edge spans s_d to s_c. They can
    // meet only if these ranges overlap with positive width, so edges that touch at a single side
    // value give no frame. A zero motion makes every side value 0 and also gives no frame.
    if (!(0 < f.s_c && f.s_d < f.s_b))
        return std::nullopt;
    f.r_c = dot(f.normal, ac);
    f.r_d = dot(f.normal, ad);
    return f;
}

// The depth of the contact point is base + product / divisor.
struct contact_point {
    int kind = contact::none;
    int base = 0;
    std::int64_t product = 0;
    std::int64_t divisor = 1;
};

// If the world edge gets deeper towards its end, contact is at its start when that start lies
// within the self edge's span, and otherwise where the side line of the self end crosses the world
// edge; the other case mirrors this. For example, s_c 6, s_d 2, s_b 4, r_c 5 and r_d 7 give
// self_end at 5 + 2 * (4 - 6) / (2 - 6) = 6.
contact_point nearest_contact(const frame& f) {
    const std::int64_t rise = static_cast<std::int64_t>(f.r_d) - f.r_c;
    // Both interpolated cases need s_c > s_b > s_d or s_c > 0 > s_d, so the divisor is always
    // negative and never zero.
    const std::int64_t divisor = static_cast<std::int64_t>(f.s_d) - f.s_c;
    if (f.r_d > f.r_c) {
        if (f.s_b >= f.s_c)
            return {contact::world_start, f.r_c, 0, 1};
        return {contact::self_end, f.r_c, mul64(rise, static_cast<std::int64_t>(f.s_b) - f.s_c), divisor};
    }
    if (f.s_d >= 0)
        return {contact::world_end, f.r_d, 0, 1};
    return {contact::self_start, f.r_c, mul64(rise, negated(f.s_c)), divisor};
}

// The quotient is truncated before base is added, so 5 + 7 / 2 gives 8.
int integer_depth(const contact_point& c) {
    return wrap(static_cast<std::int64_t>(c.base) + wrap(truncating_div(c.product, c.divisor)));
}

bool fits_int(long long x) {
    return x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max();
}

// boost::rational reduces the fraction and makes the denominator positive, so -4 / -4 + 5 gives
// 6/1; only the reduced result has to fit an int.
boost::rational<int> exact_depth(const contact_point& c) {
    boost::rational<long long> depth(c.product, c.divisor);
    depth += c.base;
    if (!fits_int(depth.numerator()) || !fits_int(depth.denominator()))
        BOOST_THROW_EXCEPTION(boost::bad_rational());
    return boost::rational<int>(static_cast<int>(depth.numerator()), static_cast<int>(depth.denominator()));
}

// Indices past 63 wrap around, so edge 64 shares bit 0 with edge 0.
std::uint64_t bit(std::size_t index) {
    return std::uint64_t{1} << (index % 64);
}

// Whether b points strictly more along m than a does: the signed squared cosines of the
// two angles, compared without division.
bool closer_in_direction(const v2& m, const v2& b, const v2& a) {
    const v2 rm = reduced(m), ra = reduced(a), rb = reduced(b);
    if (is_zero(rm) || is_zero(ra) || is_zero(rb))
        return false;
    const std::int64_t ma = dot(rm, ra), mb = dot(rm, rb);
    const std::int64_t aa = dot(ra, ra), bb = dot(rb, rb);
    // Compares ma^2 / |a|^2 with mb^2 / |b|^2, each signed like its dot product, by
    // cross-multiplying. For m (0, 1), a (1, 1) and b (0, 2): b reduces to (0, 1), the left side
    // is 1 and the right side is 2, so b is closer.
    const std::int64_t left = mul64(mul64(ma, ma), bb);
    const std::int64_t right = mul64(mul64(mb, mb), aa);
    return (ma < 0 ? negated(left) : ma > 0 ? left : 0) < (mb < 0 ? negated(right) : mb > 0 ? right : 0);
}

struct slide_candidates {
    v2 u, w;
};

// Gives two vectors from the self edge's endpoints to the world edge's endpoints. Parallel edges
// (zero cross product) and edges that share an endpoint get a fixed pair; otherwise the pair
// depends on which point made contact.
slide_candidates candidates(const edge<int, 2>& self, const edge<int, 2>& world, int kind) {
    const v2 &a = self.start, &b = self.end, &c = world.start, &d = world.end;
    const v2 ab = sub(b, a), cd = sub(d, c);
    if (mul(cd.y, ab.x) == mul(cd.x, ab.y) || a == d || b == c)
        return {sub(d, b), sub(c, a)};
    switch (kind) {
    case contact::self_start:
        return {sub(d, a), sub(c, a)};
    case contact::self_end:
        return {sub(d, b), sub(c, b)};
    case contact::world_start:
        return {sub(c, b), sub(c, a)};
    default:
        return {sub(d, b), sub(d, a)};
    }
}

} // namespace

std::ostream& operator<<(std::ostream& out, const collision& c) {
    return out << c.motion << " kind " << c.kind;
}

std::ostream& operator<<(std::ostream& out, const collision_report& r) {
    return out << r.motion << " self " << r.self_mask << " world " << r.world_mask;
}

// t and length are both depths along the normal, so t / length is the fraction of v allowed, and
// each component is floored. With self (0, 0)-(4, 0), world (6, -5)-(2, -7) and v (0, -10), t is 6
// and length is 10, giving (0, -6).
collision find_collision(const edge<int, 2>& self, const edge<int, 2>& world, const vector<int, 2>& v) {
    if (is_zero(v))
        return {v, contact::none};
    const std::optional<frame> f = common_frame(self, world, v);
    if (!f)
        return {v, contact::none};
    const contact_point c = nearest_contact(*f);
    const int t = integer_depth(c);
    const int length = dot(f->normal, v);
    // A length of zero or less never collides, because any t that is at least 0 is then not below
    // it.
    if (t < 0 || t >= length)
        return {v, contact::none};
    return {v2(wrap(floor_div(mul(t, v.x), length)), wrap(floor_div(mul(t, v.y), length))), c.kind};
}

// It checks neither the facing direction nor the motion's length, so the depth may be negative or
// beyond v.
std::optional<boost::rational<int>> find_collision2(const edge<int, 2>& self, const edge<int, 2>& world,
                                                    const vector<int, 2>& v) {
    const std::optional<frame> f = common_frame(self, world, v);
    if (!f)
        return std::nullopt;
    return exact_depth(nearest_contact(*f));
}

collision_report find_collisions(const edge_list& self, const edge_list& world, const vector<int, 2>& v) {
    // The loop still runs past 64 edges; the extra edges then share bits with earlier ones.
    if (self.size() > 64)
        log(log_level::error, "Unable to report all collisions: self bounds > 64");
    if (world.size() > 64)
        log(log_level::error, "Unable to report all collisions: world bounds > 64");
    collision_report report{v, 0, 0};
    for (std::size_t i = 0; i < world.size(); ++i) {
        if (!faces(world[i], v))
            continue;
        for (std::size_t k = 0; k < self.size(); ++k) {
            const v2 motion = find_collision(self[k], world[i], v).motion;
            if (motion == v)
                continue;
            const int best_length = dot(report.motion, report.motion);
            const int length = dot(motion, motion);
            // A strictly shorter motion clears both masks; a motion of equal length adds its
            // edges, so every tied pair is reported.
            if (length < best_length)
                report = {motion, 0, 0};
            if (length <= best_length) {
                report.self_mask |= bit(k);
                report.world_mask |= bit(i);
            }
        }
    }
    return report;
}

vector<int, 2> calculate_deflection_vector(const edge_list& self, const edge_list& world,
                                           const vector<int, 2>& v) {
    if (is_zero(v))
        return v;
    // r keeps the u candidate that points least along v, and s keeps the w candidate that does. A
    // candidate replaces the current one unless it points strictly more along v, so ties and zero
    // vectors take over, and the first blocked pair always replaces v.
    v2 r = v, s = v;
    for (const edge<int, 2>& w : world) {
        if (!faces(w, v))
            continue;
        for (const edge<int, 2>& e : self) {
            const collision c = find_collision(e, w, v);
            // Only pairs with zero allowed motion give directions; a pair that does not collide
            // returns v, which is nonzero here.
            if (!is_zero(c.motion))
                continue;
            const slide_candidates next = candidates(e, w, c.kind);
            if (!closer_in_direction(v, next.u, r))
                r = next.u;
            if (!closer_in_direction(v, next.w, s))
                s = next.w;
        }
    }
    const v2 slide = closer_in_direction(v, s, r) ? s : r;
    const int vd = dot(v, slide);
    const int squared = dot(slide, slide);
    // v is projected onto the slide and floored: v (3, -10) on slide (4, 0) gives vd 12 and
    // squared 16, so the result is (3, 0). A slide at right angles to v, against it, or zero stops
    // the motion. With no blocked pair the slide is v, and v comes back unchanged.
    if (vd <= 0 || squared == 0)
        return v2();
    return v2(wrap(floor_div(static_cast<std::int64_t>(slide.x) * vd, squared)),
              wrap(floor_div(static_cast<std::int64_t>(slide.y) * vd, squared)));
}

} // namespace corvane
