// The checks both sser fuzz targets run over one input: every value read writes and
// reads back equal in both encodings, skipping reaches the end, and transcoding is
// stable there and back. Only parse_error may leave the readers, and the UTF-8 error
// only when a string that is not UTF-8 goes to JSON.
#pragma once

#include "core/sser/istream.h"
#include "core/sser/ostream.h"
#include "core/sser/transcode.h"
#include "util/exception.h"

#include <utf8.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace sser_fuzz {

using namespace corvane;
using namespace corvane::sser;

inline void expect(bool condition) {
    if (!condition)
        std::abort();
}

// The encoded value, or nothing when JSON meets a string that is not UTF-8.
inline std::optional<std::string> written(const value& v, encodings::type encoding) {
    try {
        ostream out(encoding);
        out << v;
        return out.get_result();
    } catch (const utf8::exception&) {
        expect(encoding == encodings::json);
        return std::nullopt;
    }
}

inline void check_values(const std::string& data) {
    std::vector<value> values;
    try {
        istream in(data);
        while (in.get_element_type() != element_type::end) {
            value v;
            in >> v;
            values.push_back(std::move(v));
        }
    } catch (const parse_error&) {
    }
    for (const value& v : values) {
        for (const auto encoding : {encodings::crss, encodings::json}) {
            const auto bytes = written(v, encoding);
            if (!bytes)
                continue;
            istream back(*bytes);
            value read;
            back >> read;
            expect(read == v);
            expect(back.get_element_type() == element_type::end);
        }
    }
}

inline void check_skip(const std::string& data) {
    try {
        istream in(data);
        while (in.get_element_type() != element_type::end)
            in.decoder->skip_element();
    } catch (const parse_error&) {
    }
}

inline std::optional<std::string> transcoded(const std::string& data, encodings::type target) {
    try {
        return transcode(data, target);
    } catch (const utf8::exception&) {
        expect(target == encodings::json);
        return std::nullopt;
    }
}

inline void check_transcode(const std::string& data) {
    for (const auto target : {encodings::crss, encodings::json}) {
        const auto other = target == encodings::crss ? encodings::json : encodings::crss;
        std::optional<std::string> there;
        try {
            there = transcoded(data, target);
        } catch (const parse_error&) {
            continue;
        }
        if (!there)
            continue;
        // Our own output reads without fault, and a second round trip changes nothing.
        const auto back = transcoded(*there, other);
        if (!back)
            continue;
        const auto again = transcoded(*back, target);
        expect(again && *again == *there);
    }
}

inline void check(const std::string& data) {
    check_values(data);
    check_skip(data);
    check_transcode(data);
}

inline void quiet_log() {
    // The lexer logs what it drops; keep the log's standard-error copy out of the output.
    std::cerr.setstate(std::ios::badbit);
}

} // namespace sser_fuzz
