/*
 * Converts the PC's text cells from code page 437 to UTF-8, one code at a time or a whole row.
 * Cp437AsUtf8 goes through AppendUtf8, while TextRowAsUtf8 writes the same bit layout into a stack
 * buffer of its own, so a change to the encoding belongs in both. Either path turns code 0 into a
 * space before the table is asked.
 */
#include "pc/display/shared/screen_text.h"

#include "pc/codepage437.h"
#include "pc/frame.h"

namespace pc {

// The value alone decides the length: 0xE9 takes two bytes, 0xC0 | 3 and 0x80 | 0x29, which is C3
// A9. Surrogates and values above 0x10FFFF are not filtered out, so callers pass valid characters.
void AppendUtf8(std::string& text, char32_t character) {
    const auto c = static_cast<uint32_t>(character);
    if (c < 0x80) {
        text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (c >> 6)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (c >> 12)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (c >> 18)));
        text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Cp437AsUtf8(uint8_t code) {
    std::string text;
    AppendUtf8(text, code == 0 ? U' ' : Cp437ToUnicode(code));
    return text;
}

std::string TextRowAsUtf8(const Frame& frame, int row) {
    // One past the last column to keep; a row of blanks brings it down to 0 and gives an empty
    // string.
    int end = Frame::kColumns;
    // Code 0 shows as a blank too, so it counts among the trailing blanks.
    auto trailing_blank = [&](int column) {
        const uint8_t c = frame.cell(row, column).character;
        return c == ' ' || c == 0;
    };
    while (end > 0 && trailing_blank(end - 1)) --end;
    char bytes[Frame::kColumns * 4];  // the longest UTF-8 form is four bytes
    size_t length = 0;
    for (int column = 0; column < end; ++column) {
        const uint8_t code = frame.cell(row, column).character;
        if (code >= 0x20 && code < 0x7F) {
            bytes[length++] = static_cast<char>(code);  // ASCII is itself in code page 437
            continue;
        }
        const auto c = static_cast<uint32_t>(code == 0 ? U' ' : Cp437ToUnicode(code));
        if (c < 0x80) {
            bytes[length++] = static_cast<char>(c);
        } else if (c < 0x800) {
            bytes[length++] = static_cast<char>(0xC0 | (c >> 6));
            bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: 0x2588 becomes E2 96 88.
            bytes[length++] = static_cast<char>(0xE0 | (c >> 12));
            bytes[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes[length++] = static_cast<char>(0xF0 | (c >> 18));
            bytes[length++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return std::string(bytes, length);
}

// Wider than the blank test in TextRowAsUtf8, which does not count 0xFF: a row that ends in that
// code keeps the cell.
bool IsBlankCharacter(uint8_t code) {
    return code == ' ' || code == 0 || code == 0xFF;
}

}  // namespace pc
