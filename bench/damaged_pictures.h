// The two ways in which real pictures come damaged, made from a well-formed bare picture: a
// 640-byte prefix that is no MacBinary header (a program stub where the header should be, the
// packed data from byte 640), and the packed stream 8 bytes early (a header of 504 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct DamagedPicture {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<DamagedPicture> DamagedPictures(const std::vector<uint8_t>& bare_picture);

}  // namespace bench
