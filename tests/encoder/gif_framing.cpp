#include "gif_framing.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace encoder_test {
namespace {

void PutWord(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

struct MemoryReader {
    const Bytes* bytes;
    size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t available = reader->bytes->size() - reader->position;
    const size_t taken = std::min(available, static_cast<size_t>(count));
    std::memcpy(buffer, reader->bytes->data() + reader->position, taken);
    reader->position += taken;
    return static_cast<int>(taken);
}

}  // namespace

Bytes WrapInGif(const Bytes& stream, uint16_t width, uint16_t height) {
    Bytes gif{'G', 'I', 'F', '8', '7', 'a'};
    PutWord(gif, width);
    PutWord(gif, height);
    gif.insert(gif.end(), {0x93, 0, 0});  // global table of 16 colours; background 0
    for (int colour = 0; colour < 16; ++colour)
        gif.insert(gif.end(), 3, static_cast<uint8_t>(colour * 17));
    gif.push_back(',');
    PutWord(gif, 0);
    PutWord(gif, 0);
    PutWord(gif, width);
    PutWord(gif, height);
    gif.push_back(0);  // no local table, sequential rows
    gif.push_back(4);  // LZW minimum code size
    for (size_t start = 0; start < stream.size(); start += 255) {
        const size_t length = std::min<size_t>(255, stream.size() - start);
        gif.push_back(static_cast<uint8_t>(length));
        gif.insert(gif.end(), stream.begin() + static_cast<ptrdiff_t>(start),
                   stream.begin() + static_cast<ptrdiff_t>(start + length));
    }
    gif.push_back(0);    // block terminator
    gif.push_back(';');  // trailer
    return gif;
}

DecodedGif DecodeWithGiflib(const Bytes& gif) {
    DecodedGif decoded;
    MemoryReader reader{&gif};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, ReadFromMemory, &error);
    if (!file) {
        decoded.error = GifErrorString(error);
        return decoded;
    }
    if (DGifSlurp(file) != GIF_OK) {
        decoded.error = GifErrorString(file->Error);
    } else if (file->ImageCount != 1) {
        decoded.error = "image count " + std::to_string(file->ImageCount);
    } else {
        const SavedImage& image = file->SavedImages[0];
        const size_t count = static_cast<size_t>(image.ImageDesc.Width) *
                             static_cast<size_t>(image.ImageDesc.Height);
        decoded.pixels = Bytes(image.RasterBits, image.RasterBits + count);
    }
    DGifCloseFile(file, &error);
    return decoded;
}

DecodedGif DecodeStream(const Bytes& stream, size_t pixel_count) {
    // The widest row that divides the pixels evenly and fits a GIF's 16-bit sizes.
    size_t width = std::min<size_t>(pixel_count, 65535);
    while (width > 1 && pixel_count % width != 0) --width;
    const size_t height = width == 0 ? 0 : pixel_count / width;
    if (width == 0 || height > 65535) return {std::nullopt, "no GIF shape for this many pixels"};
    return DecodeWithGiflib(
        WrapInGif(stream, static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
}

}  // namespace encoder_test
