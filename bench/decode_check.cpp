#include "bench/decode_check.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace bench {
namespace {

constexpr size_t kBlockBytes = 255;

void PutWord(std::vector<uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// The GIF file around a code stream: screen and image of the picture's size, 16 colours,
// minimum code size 4, the stream in blocks of 255 bytes, terminator and trailer.
std::vector<uint8_t> FramedGif(const std::vector<uint8_t>& stream, int width, int height) {
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '7', 'a'};
    PutWord(gif, width);
    PutWord(gif, height);
    gif.insert(gif.end(), {0x93, 0, 0});
    for (int i = 0; i < 16; ++i) gif.insert(gif.end(), 3, static_cast<uint8_t>(i * 17));
    gif.push_back(',');
    PutWord(gif, 0);
    PutWord(gif, 0);
    PutWord(gif, width);
    PutWord(gif, height);
    gif.insert(gif.end(), {0x03, 0x04});
    for (size_t at = 0; at < stream.size(); at += kBlockBytes) {
        const size_t count = std::min(kBlockBytes, stream.size() - at);
        gif.push_back(static_cast<uint8_t>(count));
        gif.insert(gif.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                   stream.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
    gif.insert(gif.end(), {0x00, 0x3B});
    return gif;
}

struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* destination, int count) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t left = reader->bytes->size() - reader->at;
    const size_t taken = std::min(left, static_cast<size_t>(count));
    std::memcpy(destination, reader->bytes->data() + reader->at, taken);
    reader->at += taken;
    return static_cast<int>(taken);
}

// Decodes the first image row by row and compares it with the expected pixels.
bool FirstImageIs(GifFileType* gif, const Pixels& expected, std::string& problem) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif, &record) != GIF_OK) {
            problem = "no image in the file";
            return false;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif, &code, &extension) != GIF_OK) return false;
            while (extension && DGifGetExtensionNext(gif, &extension) == GIF_OK) {
            }
        }
    } while (record != IMAGE_DESC_RECORD_TYPE);
    if (DGifGetImageDesc(gif) != GIF_OK) {
        problem = "bad image descriptor";
        return false;
    }
    if (gif->Image.Width != expected.width || gif->Image.Height != expected.height) {
        problem = "the image has another size";
        return false;
    }
    std::vector<GifPixelType> row(static_cast<size_t>(expected.width));
    for (int y = 0; y < expected.height; ++y) {
        if (DGifGetLine(gif, row.data(), expected.width) != GIF_OK) {
            problem = "decoding stops at row " + std::to_string(y + 1) + ": " +
                      GifErrorString(gif->Error);
            return false;
        }
        const uint8_t* wanted =
            expected.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(expected.width);
        if (!std::equal(row.begin(), row.end(), wanted)) {
            problem = "row " + std::to_string(y + 1) + " decodes to other pixels";
            return false;
        }
    }
    return true;
}

bool CheckAndClose(GifFileType* gif, int open_error, const Pixels& expected, std::string& problem) {
    if (!gif) {
        problem = std::string("giflib cannot open it: ") + GifErrorString(open_error);
        return false;
    }
    const bool same = FirstImageIs(gif, expected, problem);
    int error = 0;
    DGifCloseFile(gif, &error);
    return same;
}

}  // namespace

bool CodeStreamDecodesTo(const std::filesystem::path& code_stream, const Pixels& expected,
                         std::string& problem) {
    std::ifstream in(code_stream, std::ios::binary);
    if (!in) {
        problem = "no " + code_stream.filename().string();
        return false;
    }
    const std::vector<uint8_t> stream{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
    if (stream.empty()) {
        problem = code_stream.filename().string() + " is empty";
        return false;
    }
    const std::vector<uint8_t> gif = FramedGif(stream, expected.width, expected.height);
    MemoryReader reader{&gif};
    int error = 0;
    return CheckAndClose(DGifOpen(&reader, ReadFromMemory, &error), error, expected, problem);
}

bool GifDecodesTo(const std::filesystem::path& gif, const Pixels& expected, std::string& problem) {
    int error = 0;
    return CheckAndClose(DGifOpenFileName(gif.c_str(), &error), error, expected, problem);
}

bool GifDecodesWithSize(const std::filesystem::path& gif, int width, int height,
                        std::string& problem) {
    int error = 0;
    GifFileType* file = DGifOpenFileName(gif.c_str(), &error);
    if (!file) {
        problem = std::string("giflib cannot open it: ") + GifErrorString(error);
        return false;
    }
    bool whole = DGifSlurp(file) == GIF_OK && file->ImageCount >= 1;
    if (!whole) {
        problem = std::string("giflib cannot decode it: ") + GifErrorString(file->Error);
    } else if (file->SavedImages[0].ImageDesc.Width != width ||
               file->SavedImages[0].ImageDesc.Height != height) {
        problem = "the image has another size";
        whole = false;
    }
    DGifCloseFile(file, &error);
    return whole;
}

}  // namespace bench
