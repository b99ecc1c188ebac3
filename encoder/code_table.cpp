#include "encoder/code_table.h"

#include <cstring>

namespace encoder {
namespace {

constexpr size_t kColumnBytes = CodeTable::kEntries * sizeof(uint16_t);

static_assert(CodeTable::kEntries == 1u << 12, "Index puts the pixel above 12 bits of code");

}  // namespace

// Fresh zero pages, not new[] and a clearing loop: the pages of columns a picture never uses
// are never touched.
CodeTable::CodeTable() : children_(size_t{kRootCodes} * kEntries) {}

void CodeTable::Reset() {
    for (uint16_t pixel = 0; pixel < kRootCodes; ++pixel)
        if (used_columns_ & (1u << pixel))
            std::memset(children_.data() + Index(0, static_cast<uint8_t>(pixel)), 0, kColumnBytes);
    used_columns_ = 0;
}

}  // namespace encoder
