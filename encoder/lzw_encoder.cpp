#include "encoder/lzw_encoder.h"

#include "encoder/byte_streams.h"
#include "encoder/code_table.h"
#include "encoder/code_writer.h"

namespace encoder {
namespace {

constexpr uint16_t kClearCode = 16;
constexpr uint16_t kEndCode = 17;
constexpr uint16_t kFirstFreeCode = 18;
constexpr uint16_t kFirstWidthBits = 5;
constexpr uint16_t kMaxWidthBits = 12;
constexpr uint16_t kTableParagraphs = pc::DosMemory::ParagraphsFor(CodeTable::kBlockBytes);

class LzwEncoder {
public:
    LzwEncoder(ByteSource& input, ByteSink& output, CodeTable& table)
        : reader_(input), writer_(output), table_(table) {}

    EncodeOutcome Run();

private:
    void ResetTable();
    // The string so far has no extension by `byte`; `last_child` ends its list of children.
    bool EndString(uint8_t byte, uint16_t last_child);

    ByteReader reader_;
    CodeWriter writer_;
    CodeTable& table_;
    uint16_t prefix_code_ = 0;
    uint16_t next_free_code_ = kFirstFreeCode;  // 4096: the table is full
    uint16_t width_bits_ = kFirstWidthBits;
    uint16_t code_limit_ = 1u << kFirstWidthBits;
};

void LzwEncoder::ResetTable() {
    width_bits_ = kFirstWidthBits;
    code_limit_ = 1u << kFirstWidthBits;
    table_.Reset();
    next_free_code_ = kFirstFreeCode;
}

bool LzwEncoder::EndString(uint8_t byte, uint16_t last_child) {
    // Make the entry first, write the prefix, then widen or clear: this order puts the width
    // steps exactly where a GIF decoder, one code behind the encoder, widens its own.
    const uint16_t code = next_free_code_;
    if (code < CodeTable::kEntries) {
        table_.AddChild(prefix_code_, last_child, code, byte);
        ++next_free_code_;
    }
    if (!writer_.Put(prefix_code_, width_bits_)) return false;
    prefix_code_ = byte;
    if (code < code_limit_) return true;
    if (width_bits_ < kMaxWidthBits) {
        ++width_bits_;
        code_limit_ = static_cast<uint16_t>(code_limit_ * 2);
        return true;
    }
    // The table is full: the clear code goes out at 12 bits and the coding starts afresh.
    if (!writer_.Put(kClearCode, width_bits_)) return false;
    ResetTable();
    return true;
}

EncodeOutcome LzwEncoder::Run() {
    ResetTable();
    if (!writer_.Put(kClearCode, width_bits_)) return EncodeOutcome::kWriteShort;

    uint8_t byte = 0;
    InputState state = reader_.Next(byte);
    if (state == InputState::kFailed) return EncodeOutcome::kReadFailed;
    if (state == InputState::kEnd) {
        // An empty picture: a stream holding no pixels, only the clear and the end code.
        if (!writer_.Put(kEndCode, width_bits_) || !writer_.Finish())
            return EncodeOutcome::kWriteShort;
        return EncodeOutcome::kComplete;
    }
    if (byte >= CodeTable::kRootCodes) return EncodeOutcome::kBadPixel;
    prefix_code_ = byte;

    for (;;) {
        state = reader_.Next(byte);
        if (state == InputState::kFailed) return EncodeOutcome::kReadFailed;
        if (state == InputState::kEnd) break;
        if (byte >= CodeTable::kRootCodes) return EncodeOutcome::kBadPixel;
        const CodeTable::Search search = table_.FindChild(prefix_code_, byte);
        if (search.match != CodeTable::kNone) {
            prefix_code_ = search.match;
            continue;
        }
        if (!EndString(byte, search.last_child)) return EncodeOutcome::kWriteShort;
    }

    // The end code keeps the width of the last data code, with no width step between them.
    if (!writer_.Put(prefix_code_, width_bits_) || !writer_.Put(kEndCode, width_bits_) ||
        !writer_.Finish())
        return EncodeOutcome::kWriteShort;
    return EncodeOutcome::kComplete;
}

}  // namespace

EncodeOutcome Encode(ByteSource& input, ByteSink& output, pc::Memory& memory,
                     pc::DosMemory& dos_memory) {
    uint16_t table_segment = 0;
    if (dos_memory.Allocate(kTableParagraphs, table_segment) != 0)
        return EncodeOutcome::kNoTableBlock;
    CodeTable table(memory, table_segment);
    LzwEncoder encoder(input, output, table);
    return encoder.Run();
}

}  // namespace encoder
