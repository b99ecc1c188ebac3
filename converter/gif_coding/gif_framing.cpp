#include "converter/gif_coding/gif_framing.h"

#include <algorithm>

#include "converter/gif_coding/gif_header.h"
#include "converter/gif_coding/two_colour_coder.h"

namespace queldar {
namespace {

constexpr uint8_t kTwoEntryTable = 0x80;  // global table, one-bit resolution, 2 entries
constexpr uint8_t kImageSeparator = 0x2C;

void PutWord(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

void AppendDataBlock(std::vector<uint8_t>& gif, std::span<const uint8_t> data) {
    gif.push_back(static_cast<uint8_t>(data.size()));
    gif.insert(gif.end(), data.begin(), data.end());
}

std::vector<uint8_t> FrameGif(std::span<const uint8_t> header, std::span<const uint8_t> stream,
                              std::span<const uint8_t> tail) {
    std::vector<uint8_t> gif;
    gif.reserve(header.size() + stream.size() + stream.size() / kBlockDataBytes + 1 + tail.size());
    gif.insert(gif.end(), header.begin(), header.end());
    for (size_t at = 0; at < stream.size(); at += kBlockDataBytes)
        AppendDataBlock(gif,
                        stream.subspan(at, std::min<size_t>(kBlockDataBytes, stream.size() - at)));
    gif.insert(gif.end(), tail.begin(), tail.end());
    return gif;
}

std::vector<uint8_t> TwoColourGifHeader(uint16_t width, uint16_t height) {
    std::vector<uint8_t> header = {'G', 'I', 'F', '8', '7', 'a'};
    PutWord(header, width);
    PutWord(header, height);
    header.insert(header.end(), {kTwoEntryTable, 0, 0});
    header.insert(header.end(), {255, 255, 255, 0, 0, 0});
    header.push_back(kImageSeparator);
    PutWord(header, 0);
    PutWord(header, 0);
    PutWord(header, width);
    PutWord(header, height);
    header.insert(header.end(), {0, kTwoColourCodeSize});
    return header;
}

}  // namespace queldar
