// The GIF code stream as a decoder sees it, for checking the encoder's output bit by bit:
// the width of every code after a clear code, a reader of the codes at those widths, and a
// count of the codes a given input makes (to build inputs that end at a chosen code).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encoder_process.h"

namespace encoder_test {

constexpr uint16_t kClearCode = 16;
constexpr uint16_t kEndCode = 17;
constexpr int kCodesBeforeClear = 4079;  // data codes between two clear codes when full

// The width of code number `number` (1, 2, ...) counted after a clear code.
uint16_t WidthOfCode(int number);

struct StreamCode {
    uint16_t code = 0;
    uint16_t width_bits = 0;
    int number = 0;  // counted after the last clear code; 0 for a clear code
};

struct ParsedStream {
    std::string problem;            // empty when the stream reads as it should
    std::vector<StreamCode> codes;  // every code, clear and end codes included
    size_t end_bit = 0;             // the bit behind the end code
    int clears_at_full_table = 0;
};

// Reads the codes of a stream: a clear code at 5 bits first, then each code at the width of
// its number, a clear code only as number 4080, and the end code at the width of the data
// code before it. Also checks that the fill bits are zero and the stream stops at its last byte.
ParsedStream ParseCodeStream(const Bytes& stream);

// For each length n = 1 .. input size: the number, counted after the last clear code, of the
// last data code in the stream of the first n bytes of `input`. Mirrors the dictionary.
std::vector<int> LastCodeNumbers(const Bytes& input);

Bytes RandomPixels(size_t count, uint32_t seed);
// Runs of one colour, each 1 .. max_run long, colours at random.
Bytes RunsOfPixels(size_t count, uint32_t seed, size_t max_run);

}  // namespace encoder_test
