// A GIF file in memory decoded by giflib, for the targets that check a coder's stream against
// the pixels it was given.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace fuzz {

// The first `count` pixels of the file's only image, or nothing when giflib cannot read it
// or finds more than one image.
inline std::optional<std::vector<uint8_t>> DecodeGifInMemory(const std::vector<uint8_t>& gif,
                                                             size_t count) {
    struct Reader {
        const std::vector<uint8_t>* bytes;
        size_t at = 0;
    } reader{&gif};
    const auto read = [](GifFileType* file, GifByteType* buffer, int wanted) {
        auto* from = static_cast<Reader*>(file->UserData);
        const size_t taken = std::min(from->bytes->size() - from->at, static_cast<size_t>(wanted));
        std::memcpy(buffer, from->bytes->data() + from->at, taken);
        from->at += taken;
        return static_cast<int>(taken);
    };
    int error = 0;
    GifFileType* file = DGifOpen(&reader, read, &error);
    if (!file) return std::nullopt;
    std::optional<std::vector<uint8_t>> pixels;
    if (DGifSlurp(file) == GIF_OK && file->ImageCount == 1) {
        const GifByteType* raster = file->SavedImages[0].RasterBits;
        pixels = std::vector<uint8_t>(raster, raster + count);
    }
    DGifCloseFile(file, &error);
    return pixels;
}

}  // namespace fuzz
