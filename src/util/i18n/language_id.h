#pragma once

namespace corvane::language_id {

// Ids of the predefined interned language codes (and the feminine gender "f")
// that the plural and ordinal rules switch on.
enum : int {
    id = 294,
    it = 373,
    bg = 531,
    en = 828,
    nl = 829,
    es = 830,
    pt = 831,
    gl = 832,
    feminine = 833,
    fr = 834,
    ga = 835,
    sv = 836,
    de = 837,
    nb = 838,
    nn = 839,
    da = 840,
    fo = 841,
    el = 842,
    fi = 843,
    et = 844,
    he = 845,
    eo = 846,
    tr = 847,
    hu = 848,
    lv = 849,
    ro = 850,
    mo = 851,
    lt = 852,
    ru = 853,
    uk = 854,
    be = 855,
    sr = 856,
    hr = 857,
    cs = 858,
    sk = 859,
    pl = 860,
    sl = 861,
    ar = 862,
};

} // namespace corvane::language_id
