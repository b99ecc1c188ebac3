// A picture file's bytes, loaded and unpacked by the converter on a headless PC and drawn in
// one of the four views (by the file's length). The bitmap is checked against a PackBits decoder of
// this file's own, and every pixel of every view against the white pixels counted in its block of
// that bitmap.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "converter/machine/environment.h"
#include "converter/picture/packbits.h"
#include "converter/state.h"
#include "converter/view/load_picture.h"
#include "converter/view/renderers.h"
#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/scratch_dir.h"
#include "pc/dos/dos.h"
#include "pc/pc.h"

namespace {

using queldar::BlockMapping;
using queldar::FarAddress;
using queldar::kBitmapBytes;
using queldar::kBitmapRowBytes;
using queldar::kWorkTableBytes;

// Where the converter's start-up puts the first two tables.
constexpr FarAddress kPictureBitmap{0x1000, 2};
constexpr FarAddress kFileDataBuffer{0x1CB3, 2};

struct Machine {
    fuzz::ScratchDir directory;
    pc::Pc pc;
    std::unique_ptr<pc::dos::Dos> dos;
    std::unique_ptr<queldar::Environment> env;

    Machine() {
        std::string problem;
        std::map<char, pc::dos::DriveMapping> drives;
        drives['C'] = {directory.path().string(), std::nullopt, true};
        dos = std::make_unique<pc::dos::Dos>(drives, directory.path().string(), problem);
        FUZZ_CHECK(problem.empty(), "the scratch directory is drive C");
        env = std::make_unique<queldar::Environment>(pc, *dos, "C:\\COMMAND.COM");
    }
};

// The header's length as a MacPaint file on a PC has it: 640 bytes behind a MacBinary prefix.
size_t HeaderBytes(const uint8_t* data, size_t size) {
    const bool prefixed = size >= 128 && data[0] == 0 && data[1] >= 1 && data[1] <= 63 &&
                          data[74] == 0 && data[82] == 0;
    return prefixed ? 640 : 512;
}

// PackBits as the MacPaint format defines it; the source reads as zeros past its end.
std::vector<uint8_t> Unpacked(const std::vector<uint8_t>& packed) {
    std::vector<uint8_t> out;
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < packed.size() ? packed[at++] : 0; };
    while (out.size() < static_cast<size_t>(kBitmapBytes)) {
        const int flag = next();
        if (flag < 128) {
            for (int i = 0; i <= flag; ++i) out.push_back(next());
        } else {
            const uint8_t value = next();
            out.insert(out.end(), static_cast<size_t>(257 - flag), value);
        }
    }
    out.resize(kBitmapBytes);
    return out;
}

int WhiteAt(const std::vector<uint8_t>& bitmap, uint32_t x, uint32_t y) {
    return ((bitmap[y * kBitmapRowBytes + x / 8] >> (7 - x % 8)) & 1) ^ 1;
}

void CheckView(pc::Pc& pc, const std::vector<uint8_t>& bitmap, int mode,
               void (*draw)(pc::Pc&, const FarAddress&), const BlockMapping& mapping) {
    FUZZ_CHECK(pc.video.SetMode(mode), "the VGA has every mode");
    draw(pc, kPictureBitmap);
    for (int r = 0; r < mapping.screen_rows; ++r) {
        const uint32_t y = mapping.row_scale * static_cast<uint32_t>(r) / mapping.row_divisor;
        for (int c = 0; c < mapping.screen_columns; ++c) {
            const uint32_t x =
                mapping.column_scale * static_cast<uint32_t>(c) / mapping.column_divisor;
            int whites = 0;
            for (int dy = 0; dy < mapping.block_height; ++dy)
                for (int dx = 0; dx < mapping.block_width; ++dx)
                    whites += WhiteAt(bitmap, x + static_cast<uint32_t>(dx),
                                      y + static_cast<uint32_t>(dy));
            FUZZ_CHECK(pc.video.PixelAttribute(c, r) == whites,
                       "a pixel's colour is the count of white pixels in its block");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Machine machine;
    {
        std::ofstream out(machine.directory.path() / "PIC.MAC", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    queldar::ConverterState state;
    state.PictureBitmap = kPictureBitmap;
    state.FileDataBuffer = kFileDataBuffer;
    state.MacPicName = "PIC.MAC";
    pc::Memory& memory = machine.pc.memory;
    // What an earlier picture left in the buffer must never show.
    for (int i = 0; i < kWorkTableBytes; ++i)
        memory.WriteLinear(queldar::LinearOf(kFileDataBuffer) + static_cast<uint32_t>(i), 0x81);
    queldar::LoadPicture(*machine.env, state);

    const size_t header = HeaderBytes(data, size);
    std::vector<uint8_t> packed;
    if (size > header)
        packed.assign(data + header,
                      data + header + std::min<size_t>(size - header, kWorkTableBytes));
    for (int i = 0; i < kWorkTableBytes; ++i) {
        const uint8_t expected = static_cast<size_t>(i) < packed.size() ? packed[i] : 0;
        FUZZ_CHECK(memory.ReadLinear(queldar::LinearOf(kFileDataBuffer) +
                                     static_cast<uint32_t>(i)) == expected,
                   "the buffer holds the data after the header, then zeros");
    }
    const std::vector<uint8_t> bitmap = Unpacked(packed);
    for (int i = 0; i < kBitmapBytes; ++i)
        FUZZ_CHECK(memory.ReadLinear(queldar::LinearOf(kPictureBitmap) +
                                     static_cast<uint32_t>(i)) == bitmap[static_cast<size_t>(i)],
                   "the bitmap is the data unpacked");

    // One view per input, by the file's length: drawing all four would make each run four
    // times as slow, and every length is as easy for the fuzzer to reach as any byte.
    switch (size % 4) {
        case 0:
            CheckView(machine.pc, bitmap, 12, queldar::DrawVgaView, queldar::kVgaMapping);
            break;
        case 1:
            CheckView(machine.pc, bitmap, 12, queldar::DrawXvgaView, queldar::kXvgaMapping);
            break;
        case 2:
            CheckView(machine.pc, bitmap, 9, queldar::DrawEgaView, queldar::kEgaMapping);
            break;
        default:
            CheckView(machine.pc, bitmap, 13, queldar::DrawMcgaView, queldar::kMcgaMapping);
            break;
    }
    return 0;
}
