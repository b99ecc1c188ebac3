#include "bench/pixel_sets.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <random>

#include "converter/picture/packbits.h"
#include "converter/view/load_picture.h"
#include "converter/view/renderers.h"
#include "pc/pc.h"

namespace bench {
namespace {

// Where the converter's start-up places its second work table.
constexpr queldar::FarAddress kFileDataBuffer{0x1CB3, 2};
constexpr int kVgaMode = 12;

size_t PixelCount(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// The header length that loading takes: 640 bytes behind a MacBinary prefix, 512 without.
size_t HeaderBytes(const std::vector<uint8_t>& file) {
    if (file.size() < queldar::kMacBinaryPrefixBytes) return queldar::kMacPaintHeaderBytes;
    std::array<uint8_t, queldar::kMacBinaryPrefixBytes> first{};
    std::copy_n(file.begin(), first.size(), first.begin());
    if (!queldar::LooksLikeMacBinary(first)) return queldar::kMacPaintHeaderBytes;
    return queldar::kMacBinaryPrefixBytes + queldar::kMacPaintHeaderBytes;
}

}  // namespace

Pixels RandomPixels(int width, int height, uint32_t seed) {
    Pixels pixels{width, height, std::vector<uint8_t>(PixelCount(width, height))};
    std::mt19937 random(seed);
    for (uint8_t& index : pixels.indices) index = static_cast<uint8_t>(random() & 15);
    return pixels;
}

bool LoadPicture(pc::Pc& pc, const std::filesystem::path& picture, std::string& problem) {
    std::ifstream in(picture, std::ios::binary);
    if (!in) {
        problem = "cannot read " + picture.string();
        return false;
    }
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};

    // What loading leaves in FileDataBuffer: everything after the header, at most the
    // buffer's 52,000 bytes; the rest of the buffer stays zero in a fresh PC.
    const size_t header = HeaderBytes(file);
    const size_t data = file.size() > header ? file.size() - header : 0;
    const size_t loaded = std::min<size_t>(data, queldar::kWorkTableBytes);
    for (size_t i = 0; i < loaded; ++i)
        pc.memory.WriteLinear(queldar::LinearOf(kFileDataBuffer) + static_cast<uint32_t>(i),
                              file[header + i]);
    queldar::UnpackPicture(pc.memory, kFileDataBuffer, kPictureBitmap);
    return true;
}

Pixels VgaViewOfPicture(const std::filesystem::path& picture, std::string& problem) {
    pc::Pc pc;
    if (!LoadPicture(pc, picture, problem)) return {};
    pc.video.SetMode(kVgaMode);
    queldar::DrawVgaView(pc, kPictureBitmap);
    const queldar::BlockMapping& view = queldar::kVgaMapping;
    Pixels pixels{view.screen_columns, view.screen_rows,
                  std::vector<uint8_t>(PixelCount(view.screen_columns, view.screen_rows))};
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.indices[PixelCount(pixels.width, y) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(pc.video.PixelAttribute(x, y));
    return pixels;
}

Pixels Tiled(const Pixels& tile, int width, int height) {
    Pixels pixels{width, height, std::vector<uint8_t>(PixelCount(width, height))};
    for (int y = 0; y < height; ++y) {
        const uint8_t* tile_row = tile.indices.data() + PixelCount(tile.width, y % tile.height);
        uint8_t* row = pixels.indices.data() + PixelCount(width, y);
        for (int x = 0; x < width; ++x) row[x] = tile_row[x % tile.width];
    }
    return pixels;
}

}  // namespace bench
