#pragma once

#include <vector>

namespace corvane::tessera {

// Where a bubble of w x h pixels goes for an anchor point on the screen, and which way its
// tail points: to the anchor's left or right, above or below it.
struct bubble_placement {
    enum tail_kind { tail_none = -1, above_left = 0, above_right = 1, below_left = 2, below_right = 3 };

    int x = 0;
    int y = 0;
    int tail = tail_none;
};

// With a speaker the bubble sits beside the anchor on the side facing the screen's middle,
// above it unless that leaves no room; without one it is centred on the 640 x 480 screen.
bubble_placement place_bubble(bool has_speaker, int anchor_x, int anchor_y, int w, int h);

// One 8 x 8 piece of a bubble's frame from the tile set "speech": tile 0 corner, 1 edge,
// 2 and 3 the tail; flags 0x40 mirror, 0x80 flip, 0x100 turn a quarter.
struct bubble_piece {
    int tile = 0;
    int x = 0;
    int y = 0;
    unsigned int flags = 0;

    friend bool operator==(const bubble_piece&, const bubble_piece&) = default;
};

// The frame around the w x h box at (x, y): edges, corners, then the tail.
std::vector<bubble_piece> bubble_frame(int x, int y, int w, int h, int tail);

} // namespace corvane::tessera
