// The work tables where the converter's start-up places them, and helpers to fill and read
// them, for the picture tests.
#pragma once

#include <cstdint>
#include <vector>

#include "converter/machine/program_services.h"
#include "converter/picture/packbits.h"
#include "pc/memory.h"

namespace queldar::testing {

constexpr FarAddress kPictureBitmap{0x1000, 2};
constexpr FarAddress kFileDataBuffer{0x1CB3, 2};

inline void Fill(pc::Memory& memory, const FarAddress& at, size_t count, uint8_t value,
                 size_t from = 0) {
    for (size_t i = from; i < from + count; ++i) memory.WriteLinear(LinearOf(at) + i, value);
}

inline void Put(pc::Memory& memory, const FarAddress& at, const std::vector<uint8_t>& bytes,
                size_t from = 0) {
    for (size_t i = 0; i < bytes.size(); ++i) memory.WriteLinear(LinearOf(at) + from + i, bytes[i]);
}

inline std::vector<uint8_t> Get(const pc::Memory& memory, const FarAddress& at, size_t count,
                                size_t from = 0) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = memory.ReadLinear(LinearOf(at) + from + i);
    return bytes;
}

}  // namespace queldar::testing
