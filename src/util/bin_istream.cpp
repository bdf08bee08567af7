#include "util/bin_istream.h"

#include "util/exception.h"

#include <istream>

namespace corvane {

namespace {

// tellg reports -1 once a read has failed, so the state is set aside while the
// position is asked for.
int position_of(std::istream& in) {
    const std::ios::iostate state = in.rdstate();
    in.clear();
    const auto pos = static_cast<int>(in.tellg());
    in.setstate(state);
    return pos;
}

} // namespace

void bin_istream::fail(const std::string& message) const {
    BOOST_THROW_EXCEPTION(parse_error(position_of(in_), message));
}

} // namespace corvane
