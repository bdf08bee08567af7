#pragma once

namespace corvane::sser::encodings {

// The output encoding of a stream: json selects text, every other value crss.
enum type { crss = 0, json = 1 };

} // namespace corvane::sser::encodings
