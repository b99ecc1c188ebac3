#include "pc/vga/video_card.h"

#include <algorithm>

#include "pc/vga/glyphs.h"

namespace pc {
namespace {

constexpr int kPlaneBytes = 0x10000;
constexpr int kBytesPerPlanarRow = 80;

// The attribute palette registers a BIOS mode set loads in the 16-colour modes.
constexpr std::array<uint8_t, 16> kStandardPaletteRegisters = {0,  1,  2,  3,  4,  5,  20, 7,
                                                               56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

VideoCard::VideoCard(CardKind kind) : kind_(kind), glyphs_(std::make_unique<GlyphPainter>()) {
    for (auto& plane : planes_) plane.assign(kPlaneBytes, 0);
    linear_.assign(kPlaneBytes, 0);
    SetMode(0);
}

VideoCard::~VideoCard() = default;

bool VideoCard::HasMode(int mode) const {
    switch (mode) {
        case 0:
            return true;
        case 9:
            return kind_ != CardKind::Mcga;
        case 12:
            return kind_ == CardKind::Vga;
        case 13:
            return kind_ != CardKind::Ega;
        default:
            return false;
    }
}

bool VideoCard::SetMode(int mode) {
    if (!HasMode(mode)) return false;
    mode_ = mode;
    ClearPixels();
    graphics_registers_ = {};
    graphics_registers_[7] = 0x0F;  // colour don't care: all planes compared
    graphics_registers_[8] = 0xFF;  // bit mask: every pixel of a byte written
    sequencer_registers_ = {};
    sequencer_registers_[2] = 0x0F;  // map mask: all four planes
    graphics_index_ = 0;
    sequencer_index_ = 0;
    latches_ = {};
    cells_.fill(TextCell{});
    LoadStandardColours();
    ++picture_generation_;
    return true;
}

ModeGeometry VideoCard::geometry() const {
    switch (mode_) {
        case 9:
            return {640, 350, 8, 14};
        case 12:
            return {640, 480, 8, 16};
        case 13:
            return {320, 200, 4, 8};
        default:
            return {0, 0, 8, 16};
    }
}

void VideoCard::LoadStandardColours() {
    if (mode_ == 13) {
        for (int i = 0; i < 256; ++i) dac_[i] = DefaultDac256(i);
    } else {
        for (int i = 0; i < 64; ++i) dac_[i] = EgaColour(i);
        for (int i = 64; i < 256; ++i) dac_[i] = {};
    }
    palette_registers_ = kStandardPaletteRegisters;
    ++colour_generation_;
}

Rgb6 VideoCard::EgaColour(int code) {
    auto level = [code](int high_bit, int low_bit) {
        return static_cast<uint8_t>(((code >> high_bit) & 1) * 42 + ((code >> low_bit) & 1) * 21);
    };
    return {level(2, 5), level(1, 4), level(0, 3)};
}

Rgb6 VideoCard::TextColour(int index) {
    static constexpr std::array<Rgb6, 16> kText = {{{0, 0, 0},
                                                    {0, 0, 42},
                                                    {0, 42, 0},
                                                    {0, 42, 42},
                                                    {42, 0, 0},
                                                    {42, 0, 42},
                                                    {42, 21, 0},
                                                    {42, 42, 42},
                                                    {21, 21, 21},
                                                    {21, 21, 63},
                                                    {21, 63, 21},
                                                    {21, 63, 63},
                                                    {63, 21, 21},
                                                    {63, 21, 63},
                                                    {63, 63, 21},
                                                    {63, 63, 63}}};
    return kText.at(index & 15);
}

Rgb6 VideoCard::DefaultDac256(int index) {
    if (index < 16) return TextColour(index);
    if (index < 32) {
        static constexpr std::array<uint8_t, 16> kGreys = {0,  5,  8,  11, 14, 17, 20, 24,
                                                           28, 32, 36, 40, 45, 50, 56, 63};
        uint8_t g = kGreys[index - 16];
        return {g, g, g};
    }
    if (index >= 248) return {};
    // Nine rings of 24 hues: three intensities, each at high, medium and low saturation.
    static constexpr uint8_t kLevels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    const int ring = (index - 32) / 24;
    const int hue = (index - 32) % 24;
    const uint8_t* l = kLevels[ring];
    // Blue, towards magenta, red, yellow, green, cyan and back towards blue.
    int r, g, b;
    if (hue < 5) {
        r = hue, g = 0, b = 4;
    } else if (hue < 9) {
        r = 4, g = 0, b = 8 - hue;
    } else if (hue < 13) {
        r = 4, g = hue - 8, b = 0;
    } else if (hue < 17) {
        r = 16 - hue, g = 4, b = 0;
    } else if (hue < 21) {
        r = 0, g = 4, b = hue - 16;
    } else {
        r = 0, g = 24 - hue, b = 4;
    }
    return {l[r], l[g], l[b]};
}

void VideoCard::OutWord(uint16_t port, uint16_t value) {
    OutByte(port, static_cast<uint8_t>(value & 0xFF));
    OutByte(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void VideoCard::OutByte(uint16_t port, uint8_t value) {
    switch (port) {
        case kGraphicsControllerPort:
            graphics_index_ = value;
            break;
        case kGraphicsControllerPort + 1:
            if (graphics_index_ < graphics_registers_.size())
                graphics_registers_[graphics_index_] = value;
            break;
        case kSequencerPort:
            sequencer_index_ = value;
            break;
        case kSequencerPort + 1:
            if (sequencer_index_ < sequencer_registers_.size())
                sequencer_registers_[sequencer_index_] = value;
            break;
        default:
            break;  // ports this PC does not model
    }
}

uint8_t VideoCard::ReadWindow(uint16_t offset) {
    if (mode_ == 13) return linear_[offset];
    if (mode_ == 9 || mode_ == 12) {
        for (int p = 0; p < 4; ++p) latches_[p] = planes_[p][offset];
        return latches_[graphics_registers_[4] & 3];  // read map select
    }
    return 0xFF;  // no memory decoded at A000 in text mode
}

void VideoCard::WriteWindow(uint16_t offset, uint8_t value) {
    if (mode_ == 13) {
        linear_[offset] = value;
        ++picture_generation_;
        return;
    }
    if (mode_ != 9 && mode_ != 12) return;
    // Write mode 0 without rotation or logical function: the bit mask chooses which bits come
    // from the processor and which from the latches, the map mask which planes take them.
    const uint8_t mask = graphics_registers_[8];
    const uint8_t map_mask = sequencer_registers_[2];
    for (int p = 0; p < 4; ++p) {
        if (!(map_mask & (1 << p))) continue;
        planes_[p][offset] =
            static_cast<uint8_t>((value & mask) | (latches_[p] & static_cast<uint8_t>(~mask)));
    }
    ++picture_generation_;
}

int VideoCard::PixelAttribute(int x, int y) const {
    const ModeGeometry g = geometry();
    if (!graphics() || x < 0 || y < 0 || x >= g.width || y >= g.height) return -1;
    if (mode_ == 13) return linear_[y * 320 + x];
    const int offset = y * kBytesPerPlanarRow + x / 8;
    const int bit = 7 - x % 8;
    int value = 0;
    for (int p = 0; p < 4; ++p) value |= ((planes_[p][offset] >> bit) & 1) << p;
    return value;
}

Rgb6 VideoCard::ShownColour(int pixel_value) const {
    if (mode_ == 13) return dac_[pixel_value & 0xFF];
    return dac_[palette_registers_[pixel_value & 15] & 63];
}

void VideoCard::PutPixel(int x, int y, int value) {
    const ModeGeometry g = geometry();
    if (!graphics() || x < 0 || y < 0 || x >= g.width || y >= g.height) return;
    if (mode_ == 13) {
        linear_[y * 320 + x] = static_cast<uint8_t>(value);
    } else {
        const int offset = y * kBytesPerPlanarRow + x / 8;
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
        for (int p = 0; p < 4; ++p) {
            if (value & (1 << p))
                planes_[p][offset] |= bit;
            else
                planes_[p][offset] &= static_cast<uint8_t>(~bit);
        }
    }
    ++picture_generation_;
}

void VideoCard::ClearPixels() {
    for (auto& plane : planes_) std::fill(plane.begin(), plane.end(), 0);
    std::fill(linear_.begin(), linear_.end(), 0);
    ++picture_generation_;
}

void VideoCard::SetDac(int index, Rgb6 colour) {
    dac_.at(index) = {static_cast<uint8_t>(colour.red & 63),
                      static_cast<uint8_t>(colour.green & 63),
                      static_cast<uint8_t>(colour.blue & 63)};
    ++colour_generation_;
}

void VideoCard::SetPaletteRegister(int attribute, uint8_t colour) {
    palette_registers_.at(attribute) = colour & 63;
    ++colour_generation_;
}

TextCell VideoCard::cell(int row, int column) const {
    return cells_.at(row * kTextColumns + column);
}

void VideoCard::SetCell(int row, int column, TextCell cell) {
    cells_.at(row * kTextColumns + column) = cell;
    ++picture_generation_;
    if (graphics()) DrawCellGlyph(row, column);
}

void VideoCard::DrawCellGlyph(int row, int column) {
    const TextCell c = cells_[row * kTextColumns + column];
    glyphs_->Draw(*this, row, column, c.character, c.attribute & 0x0F);
}

uint8_t VideoCard::ReadTextByte(uint16_t offset) const {
    const int index = offset / 2;
    if (index >= kTextColumns * kTextRows) return 0;
    const TextCell c = cells_[index];
    return offset % 2 ? c.attribute : c.character;
}

void VideoCard::WriteTextByte(uint16_t offset, uint8_t value) {
    const int index = offset / 2;
    if (index >= kTextColumns * kTextRows) return;
    TextCell c = cells_[index];
    (offset % 2 ? c.attribute : c.character) = value;
    SetCell(index / kTextColumns, index % kTextColumns, c);
}

}  // namespace pc
