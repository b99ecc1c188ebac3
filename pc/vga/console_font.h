// A console font of the host in the PC Screen Font format (version 1 or 2, usually gzip
// compressed, as Debian ships them): glyph bitmaps and the font's table from Unicode
// characters to glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace pc {

class ConsoleFont {
public:
    // Reads a font file, compressed or not. Returns nothing and says why in `problem` when the
    // file is missing, unreadable or not a font this class understands.
    static std::optional<ConsoleFont> Load(const std::string& path, std::string& problem);
    // The same for the bytes of an uncompressed font file.
    static std::optional<ConsoleFont> Parse(std::span<const uint8_t> bytes, std::string& problem);

    int width() const { return width_; }
    int height() const { return height_; }
    int glyph_count() const { return glyph_count_; }

    // The glyph that draws a Unicode character, or -1 when the font has none for it.
    int GlyphIndex(char32_t character) const;
    // Whether pixel (x, y) of a glyph is set; false outside the glyph.
    bool Pixel(int glyph, int x, int y) const;

private:
    ConsoleFont() = default;
    void MapCodePageWithoutTable();

    int width_ = 0;
    int height_ = 0;
    int glyph_count_ = 0;
    int bytes_per_row_ = 0;
    std::vector<uint8_t> bitmaps_;  // glyph after glyph, row after row, leftmost pixel in bit 7
    std::unordered_map<char32_t, int> glyph_of_;
};

}  // namespace pc
