#include "encoder/code_table.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace encoder {
namespace {

constexpr size_t kColumnBytes = CodeTable::kEntries * sizeof(uint16_t);

static_assert(CodeTable::kEntries == 1u << 12, "Index puts the pixel above 12 bits of code");

}  // namespace

// calloc, not new[] and a clearing loop: a block this large comes from the system already
// zero, so the pages of columns a picture never uses are never touched.
CodeTable::CodeTable() : children_(static_cast<uint16_t*>(std::calloc(kRootCodes, kColumnBytes))) {
    if (!children_) throw std::bad_alloc();
}

void CodeTable::Free::operator()(uint16_t* block) const {
    std::free(block);
}

void CodeTable::Reset() {
    for (uint16_t pixel = 0; pixel < kRootCodes; ++pixel)
        if (used_columns_ & (1u << pixel))
            std::memset(children_.get() + Index(0, static_cast<uint8_t>(pixel)), 0, kColumnBytes);
    used_columns_ = 0;
}

}  // namespace encoder
