// The GIF framing around a bare code stream, as the converter adds it, and giflib's decoder
// as the independent judge of the stream.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "encoder_process.h"

namespace encoder_test {

// A GIF87a file of one width x height image with a 16-colour table and LZW minimum code size
// 4, holding `stream` in data blocks of up to 255 bytes.
Bytes WrapInGif(const Bytes& stream, uint16_t width, uint16_t height);

struct DecodedGif {
    std::optional<Bytes> pixels;  // the image's colour indexes, row after row
    std::string error;            // giflib's complaint when there are no pixels
};
DecodedGif DecodeWithGiflib(const Bytes& gif);

// Decodes a stream for an image of `pixel_count` pixels as `width` x `height`, choosing a
// shape giflib accepts (at most 65,535 on a side).
DecodedGif DecodeStream(const Bytes& stream, size_t pixel_count);

}  // namespace encoder_test
