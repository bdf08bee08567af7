/*
 * Lays out a speech bubble's border as 8-pixel pieces around a box of w by h pixels: edges along
 * each side, four corners and a two-piece tail pointing at the speaker. Each piece holds a kind (0
 * corner, 1 edge, 2 and 3 the tail), a position and flags that mirror, flip or turn its tile.
 * place_bubble first chooses where the box goes relative to the speaker's anchor, and bubble_frame
 * then builds the pieces for that box and tail.
 */
#include "game/actors/bubble_frame.h"

#include <algorithm>

namespace corvane::tessera {

namespace {

constexpr int piece = 8;
constexpr int tail_gap = 16;
constexpr unsigned int mirror = 0x40;
constexpr unsigned int flip = 0x80;
constexpr unsigned int turn = 0x100;

void add_edges(std::vector<bubble_piece>& out, int x, int y, int w, int h) {
    if (w > 0)
        for (int tx = x; tx < x + w; tx += piece) {
            // The last piece is pulled back so that it ends flush: with w = 20 the pieces start at
            // 0, 8 and 12, and none passes the edge.
            const int at = std::min(tx, x + w - piece);
            out.push_back({1, at, y - piece, 0});
            out.push_back({1, at, y + h, flip});
        }
    if (h > 0)
        for (int ty = y; ty < y + h; ty += piece) {
            const int at = std::min(ty, y + h - piece);
            // Side pieces are turned; the left side is also flipped to face outward.
            out.push_back({1, x - piece, at, flip | turn});
            out.push_back({1, x + w, at, turn});
        }
}

void add_corners(std::vector<bubble_piece>& out, int x, int y, int w, int h) {
    out.push_back({0, x - piece, y - piece, 0});
    out.push_back({0, x - piece, y + h, flip});
    out.push_back({0, x + w, y + h, flip | mirror});
    out.push_back({0, x + w, y - piece, mirror});
}

void add_tail(std::vector<bubble_piece>& out, int x, int y, int w, int h, int tail) {
    // A box to the left of its anchor carries the tail at its right end, next to the speaker.
    const int left = tail == bubble_placement::above_left || tail == bubble_placement::below_left ? x + w - piece : x;
    switch (tail) {
    case bubble_placement::above_left:
    case bubble_placement::above_right: {
        const unsigned int flags = tail == bubble_placement::above_left ? mirror : 0;
        // For a box above the speaker, the tail hangs under it, at y + h and y + h + 8.
        out.push_back({2, left, y + h + piece, flags});
        out.push_back({3, left, y + h, flags});
        break;
    }
    case bubble_placement::below_left:
    case bubble_placement::below_right: {
        const unsigned int flags = tail == bubble_placement::below_left ? (flip | mirror) : flip;
        // For a box below the speaker, the tail stands over it, at y - 16 and y - 8.
        out.push_back({2, left, y - 2 * piece, flags});
        out.push_back({3, left, y - piece, flags});
        break;
    }
    default:
        break;
    }
}

} // namespace

bubble_placement place_bubble(bool has_speaker, int anchor_x, int anchor_y, int w, int h) {
    bubble_placement p;
    // With no speaker, the box is centred on (320, 240) and the tail keeps its default.
    if (!has_speaker) {
        p.x = 320 - w / 2;
        p.y = 240 - h / 2;
        return p;
    }
    // An anchor in the left half opens the box to the right of it, and one in the right half opens
    // it to the left.
    const bool right_of_anchor = anchor_x < 320;
    p.x = right_of_anchor ? anchor_x : anchor_x - w;
    p.tail = right_of_anchor ? bubble_placement::above_right : bubble_placement::above_left;
    // Room above is needed for the box plus the 16-pixel gap: with anchor_y = 30 and h = 24, 30 <
    // 40, so the box goes to y = 46 and the tail is raised by 2. With anchor_y = 100 it goes to y
    // = 60, ending 16 pixels above the anchor.
    if (anchor_y < h + tail_gap) {
        p.y = anchor_y + tail_gap;
        p.tail += 2;
    } else {
        p.y = anchor_y - tail_gap - h;
    }
    return p;
}

std::vector<bubble_piece> bubble_frame(int x, int y, int w, int h, int tail) {
    std::vector<bubble_piece> out;
    add_edges(out, x, y, w, h);
    add_corners(out, x, y, w, h);
    add_tail(out, x, y, w, h, tail);
    return out;
}

} // namespace corvane::tessera
