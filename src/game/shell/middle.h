#pragma once

namespace corvane::tessera {

// v kept within lo .. hi; lo wins when hi < lo.
constexpr int middle(int lo, int v, int hi) {
    return v < lo ? lo : (v < hi ? v : hi);
}

} // namespace corvane::tessera
