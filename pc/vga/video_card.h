// The PC's video card: the mode set, the planar memory of the 16-colour modes with its latches,
// the graphics controller and sequencer reached through ports, the linear memory of the
// 256-colour mode, the DAC and the attribute palette registers, and the 80 x 25 text cells
// that every mode keeps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pc/memory.h"

namespace pc {

enum class CardKind { Vga, Ega, Mcga };

struct Rgb6 {  // DAC levels, 0 .. 63 each
    uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

struct TextCell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;  // bits 0..3 foreground, 4..6 background, 7 blink
    friend bool operator==(const TextCell&, const TextCell&) = default;
};

struct ModeGeometry {
    int width = 0, height = 0;             // pixels; 0 in text mode
    int cell_width = 8, cell_height = 16;  // pixels of one text cell drawn in this mode
};

class GlyphPainter;

class VideoCard : public VideoMemory {
public:
    static constexpr int kTextColumns = 80;
    static constexpr int kTextRows = 25;
    static constexpr uint16_t kGraphicsControllerPort = 0x3CE;
    static constexpr uint16_t kSequencerPort = 0x3C4;

    explicit VideoCard(CardKind kind = CardKind::Vga);
    ~VideoCard() override;

    CardKind kind() const { return kind_; }
    bool HasMode(int mode) const;
    // Sets the mode as a BIOS mode set does: blank screen, the mode's standard colours, write
    // mode 0 with all planes enabled. Returns false (and changes nothing) for a mode the card
    // lacks.
    bool SetMode(int mode);
    int mode() const { return mode_; }
    bool graphics() const { return mode_ != 0; }
    ModeGeometry geometry() const;

    // Ports of the graphics controller and the sequencer.
    void OutWord(uint16_t port, uint16_t value);  // index in the low byte, value in the high byte
    void OutByte(uint16_t port, uint8_t value);
    uint8_t graphics_register(int index) const { return graphics_registers_.at(index); }
    uint8_t sequencer_register(int index) const { return sequencer_registers_.at(index); }
    uint8_t graphics_index() const { return graphics_index_; }
    uint8_t sequencer_index() const { return sequencer_index_; }

    // The A000 window (offset 0 .. 0xFFFF) as the processor sees it.
    uint8_t ReadWindow(uint16_t offset) override;
    void WriteWindow(uint16_t offset, uint8_t value) override;

    // The pixel as the card shows it: attribute in modes 9 and 12, the byte in mode 13;
    // -1 outside the screen or in text mode.
    int PixelAttribute(int x, int y) const;
    // The colour a pixel value shows: DAC[palette register a] in modes 9 and 12, DAC[v] in 13.
    Rgb6 ShownColour(int pixel_value) const;
    // Sets a pixel directly (glyph drawing); the processor path goes through the window.
    void PutPixel(int x, int y, int value);
    void ClearPixels();

    Rgb6 dac(int index) const { return dac_.at(index); }
    void SetDac(int index, Rgb6 colour);
    uint8_t palette_register(int attribute) const { return palette_registers_.at(attribute); }
    void SetPaletteRegister(int attribute, uint8_t colour);
    // Counts changes of colours (DAC or palette registers): a display redraws when it moves.
    uint64_t colour_generation() const { return colour_generation_; }
    // Counts changes of pixels and text cells.
    uint64_t picture_generation() const { return picture_generation_; }

    // Text cells (the B800 text buffer). Writing a cell in a graphics mode also draws its glyph.
    TextCell cell(int row, int column) const;  // 0-based
    void SetCell(int row, int column, TextCell cell);
    uint8_t ReadTextByte(uint16_t offset) const override;  // B800:offset, 2 bytes per cell
    void WriteTextByte(uint16_t offset, uint8_t value) override;

    // Standard colours a BIOS mode set loads.
    static Rgb6 EgaColour(int code);       // 6-bit EGA colour code -> DAC levels
    static Rgb6 TextColour(int index);     // the 16 text colours
    static Rgb6 DefaultDac256(int index);  // mode 13's default table

private:
    void LoadStandardColours();
    void DrawCellGlyph(int row, int column);

    CardKind kind_;
    int mode_ = 0;
    std::array<std::vector<uint8_t>, 4> planes_;  // 64 KiB each
    std::array<uint8_t, 4> latches_{};
    std::vector<uint8_t> linear_;  // mode 13, 64 KiB
    std::array<uint8_t, 9> graphics_registers_{};
    std::array<uint8_t, 5> sequencer_registers_{};
    uint8_t graphics_index_ = 0;
    uint8_t sequencer_index_ = 0;
    std::array<Rgb6, 256> dac_{};
    std::array<uint8_t, 16> palette_registers_{};
    std::array<TextCell, kTextColumns * kTextRows> cells_{};
    uint64_t colour_generation_ = 0;
    uint64_t picture_generation_ = 0;
    std::unique_ptr<GlyphPainter> glyphs_;
};

}  // namespace pc
