#include "encoder/code_table.h"

#include <cstring>

namespace encoder {

// The table is one flat block, so a loop may index it by parent * kRootCodes + pixel.
static_assert(sizeof(CodeTable) == CodeTable::kEntries * CodeTable::kRootCodes * sizeof(uint16_t));

void CodeTable::Reset() {
    std::memset(children_.data(), 0, kRootCodes * sizeof(Row));
}

}  // namespace encoder
