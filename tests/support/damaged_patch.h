#pragma once

#include "res_archive_writer.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace corvane::test {

// Writes a patch archive holding one member whose first stored byte is changed, so that
// reading the member through it fails its checksum.
inline void write_damaged_patch(const std::string& patch, const std::string& member, const std::string& data) {
    tools::res_written written = tools::write_res_archive({{member, data}}, {});
    if (written.members.at(0).stored_size == 0)
        throw std::runtime_error(member + " is empty: there is no byte to damage");
    written.bytes[written.members.at(0).data_pos] ^= 0x20;
    std::ofstream(patch, std::ios::binary) << written.bytes;
}

} // namespace corvane::test
