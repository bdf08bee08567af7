#pragma once

namespace corvane::sser {

// What the next element of a decoder is; the first six are also the value kinds.
enum class element_type { null = 0, boolean = 1, integer = 2, string = 3, array = 4, object = 5, end = 6 };

} // namespace corvane::sser
