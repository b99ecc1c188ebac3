// Packed two-colour pixels through the whole page's coder. The first byte gives the picture's
// width (0 for 576), the rest are its pixels, eight to a byte, cut to whole rows. The coded
// stream is framed as a GIF and decoded by giflib, and must give back exactly the pixels.
// One coder codes every input, so that each starts from the tables the last one left.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "converter/gif_coding/gif_framing.h"
#include "converter/gif_coding/two_colour_coder.h"
#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/gif_decoding.h"

namespace {
using Bytes = std::vector<uint8_t>;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t width = data[0] == 0 ? 576 : data[0];
    const Bytes packed(data + 1, data + size);
    const size_t height = std::min<size_t>(packed.size() * 8 / width, 65535);
    if (height == 0) return 0;
    const size_t count = width * height;

    static queldar::TwoColourCoder coder;
    const Bytes stream = coder.Code(packed, count);
    const auto header =
        queldar::TwoColourGifHeader(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    const Bytes gif = queldar::FrameGif(header, stream, queldar::kPlainGifTail);

    Bytes pixels(count);
    for (size_t i = 0; i < count; ++i) pixels[i] = (packed[i / 8] >> (7 - i % 8)) & 1;
    const std::optional<Bytes> decoded = fuzz::DecodeGifInMemory(gif, count);
    FUZZ_CHECK(decoded.has_value(), "giflib reads the picture");
    FUZZ_CHECK(*decoded == pixels, "the picture decodes to its pixels");
    return 0;
}
