// Unpacking a MacPaint picture: PackBits items read from FileDataBuffer's bytes until the
// 51,840 bytes of PictureBitmap are produced.
#pragma once

#include <cstdint>
#include <span>

namespace queldar {

constexpr int kBitmapRowBytes = 72;  // 576 pixels, the leftmost in bit 7
constexpr int kBitmapRows = 720;
constexpr int kBitmapBytes = kBitmapRowBytes * kBitmapRows;  // 51,840
constexpr int kWorkTableBytes = 52'000;  // usable behind the FarAddress of each big table

// What a PackBits flag byte starts. Flag 128 is a run like the others (129 copies), not a
// byte to skip: it gets a name of its own so that nobody "fixes" it into one.
enum class PackBitsItem {
    Literal,   // 0 .. 127: the next f + 1 bytes copied
    Run,       // 129 .. 255: the next byte repeated 257 - f times
    RunOf129,  // 128: the next byte repeated 129 times
};

constexpr PackBitsItem ItemKind(uint8_t flag) {
    if (flag == 128) return PackBitsItem::RunOf129;
    return flag > 128 ? PackBitsItem::Run : PackBitsItem::Literal;
}

// The bytes an item produces: 129 - (f AND 127) for a run, (f AND 127) + 1 for a literal.
constexpr int ItemLength(uint8_t flag) {
    return ItemKind(flag) == PackBitsItem::Literal ? (flag & 127) + 1 : 129 - (flag & 127);
}

struct UnpackedBytes {
    uint32_t source;  // items' bytes taken, counting the zero bytes met past the 52,000
    uint32_t bitmap;  // bytes written: 51,840 and up to 128 more
};

// Reads items from `loaded`, FileDataBuffer's first bytes (at most its 52,000; the rest of it
// reads as zero), and writes PictureBitmap at `destination`, which has room for 52,000, until
// 51,840 bytes are produced. The last item is written whole, so up to 128 bytes beyond the
// bitmap are written, inside the 52,000. The source is never read past its 52,000 bytes: from
// there on the decoder meets zero bytes (each a literal of one white byte), so damaged data end
// in white and decoding still stops with the bitmap full. A `source` count beyond the bytes
// loaded means the picture was cut short and decoded white from there.
UnpackedBytes UnpackBits(std::span<const uint8_t> loaded, uint8_t* destination);

}  // namespace queldar
