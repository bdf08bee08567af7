#pragma once

#include <iosfwd>
#include <string>

namespace corvane {

// Fixed-width little-endian binary values and 32-bit length-prefixed strings.
// Failures show only in the stream's state flags.

void save(std::ostream& out, const unsigned char& value);
void save(std::ostream& out, const char& value);
void save(std::ostream& out, const signed char& value);
void save(std::ostream& out, const unsigned short& value);
void save(std::ostream& out, const short& value);
void save(std::ostream& out, const unsigned int& value);
void save(std::ostream& out, const int& value);
// Four bytes: a value outside 0..2^32-1 fails the stream instead of being cut.
void save(std::ostream& out, const unsigned long& value);
void save(std::ostream& out, const long& value);
void save(std::ostream& out, const bool& value);
// A string of 2^32 bytes or more fails the stream.
void save(std::ostream& out, const std::string& value);

void load(std::istream& in, unsigned char& value);
void load(std::istream& in, char& value);
void load(std::istream& in, signed char& value);
void load(std::istream& in, unsigned short& value);
void load(std::istream& in, short& value);
void load(std::istream& in, unsigned int& value);
void load(std::istream& in, int& value);
// Four bytes, zero-extended for both types.
void load(std::istream& in, unsigned long& value);
void load(std::istream& in, long& value);
void load(std::istream& in, bool& value);
void load(std::istream& in, float& value);
// A length larger than what the stream still holds fails the stream.
void load(std::istream& in, std::string& value);

} // namespace corvane
