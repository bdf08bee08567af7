#pragma once

#include <boost/iostreams/categories.hpp>

#include <ios>
#include <string>

// A boost.iostreams sink that appends what is written to a string, so an archive writes
// into memory kept from run to run.
struct string_sink {
    using char_type = char;
    using category = boost::iostreams::sink_tag;

    std::streamsize write(const char* p, std::streamsize n) {
        out->append(p, static_cast<std::size_t>(n));
        return n;
    }

    std::string* out;
};
