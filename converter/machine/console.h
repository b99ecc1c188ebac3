// The console services the converter relies on: screen mode and text size, the text view,
// cursor, colour, printing, the bell, and reading keys, lines and fields.
#pragma once

#include <string>
#include <string_view>

namespace pc {
struct Pc;
}

namespace queldar {

class Console {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    explicit Console(pc::Pc& pc) : pc_(pc) {}

    void SetScreenMode(int mode);             // error 5 when the card lacks it
    void SetTextSize(int columns, int rows);  // rows 0: unchanged
    void SetTextView(int top, int bottom);    // cursor to (top, 1)
    void ClearScreen();
    void SetColour(int colour);
    void MoveCursor(int row, int column);
    int CursorRow() const { return row_; }
    int CursorColumn() const { return column_; }

    void PrintLine(std::string_view text);  // the text, then column 1 of the next row
    // The text without the final newline, wrapping at the right edge (for listings).
    void Print(std::string_view text);
    void NewLine();
    void Beep();

    std::string ReadKey();  // one code, or two (0 and the scan code) for extended keys
    std::string ReadLine(std::string_view prompt);
    std::string ReadField(std::string_view prompt);

private:
    void PutCharacter(char character);
    void Scroll();
    void ClearRow(int row, int from_column);

    pc::Pc& pc_;
    int view_top_ = 1;
    int view_bottom_ = kRows;
    int row_ = 1;
    int column_ = 1;
    int colour_ = 7;
};

// The field of a typed line: blanks, tabs and line feeds before it and blanks after it
// dropped, double quotes taken off. Returns false when more than one field was typed.
bool TakeField(std::string_view line, std::string& field);

}  // namespace queldar
