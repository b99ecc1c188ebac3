#include "converter/machine/console.h"

#include "converter/machine/error_numbers.h"
#include "converter/machine/program_services.h"
#include "pc/pc.h"

namespace queldar {
namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;

}  // namespace

void Console::SetScreenMode(int mode) {
    if (mode != 0 && mode != 9 && mode != 12 && mode != 13) RaiseError(kIllegalFunctionCall);
    if (!pc_.video.SetMode(mode)) RaiseError(kIllegalFunctionCall);
    row_ = view_top_;
    column_ = 1;
    pc_.cursor = {row_, column_, false};
}

void Console::SetTextSize(int columns, int rows) {
    // The text grid is always 80 x 25; the call only confirms it.
    if (columns != kColumns || (rows != 0 && rows != kRows)) RaiseError(kIllegalFunctionCall);
}

void Console::SetTextView(int top, int bottom) {
    if (top < 1 || top > bottom || bottom > kRows) RaiseError(kIllegalFunctionCall);
    view_top_ = top;
    view_bottom_ = bottom;
    row_ = top;
    column_ = 1;
    pc_.cursor = {row_, column_, false};
}

void Console::ClearScreen() {
    if (pc_.video.graphics()) {
        pc_.video.ClearScreen();
    } else {
        for (int row = view_top_; row <= view_bottom_; ++row) ClearRow(row, 1);
    }
    row_ = view_top_;
    column_ = 1;
    pc_.cursor = {row_, column_, false};
}

void Console::SetColour(int colour) {
    const int highest = !pc_.video.graphics() ? 31 : pc_.video.mode() == 13 ? 255 : 15;
    if (colour < 0 || colour > highest) RaiseError(kIllegalFunctionCall);
    colour_ = colour;
}

void Console::MoveCursor(int row, int column) {
    if (row < view_top_ || row > view_bottom_ || column < 1 || column > kColumns)
        RaiseError(kIllegalFunctionCall);
    row_ = row;
    column_ = column;
    pc_.cursor.row = row;
    pc_.cursor.column = column;
}

void Console::PrintLine(std::string_view text) {
    const int columns_left = kColumns - column_ + 1;
    if (static_cast<int>(text.size()) > columns_left && column_ != 1) NewLine();
    Print(text);
    NewLine();
}

void Console::Print(std::string_view text) {
    for (char c : text) PutCharacter(c);
}

void Console::PutCharacter(char character) {
    if (column_ > kColumns) NewLine();  // the text runs on at column 1 of the next row
    uint8_t attribute;
    if (pc_.video.graphics()) {
        attribute = static_cast<uint8_t>(colour_ & 0x0F);
    } else {
        attribute = static_cast<uint8_t>((colour_ & 0x0F) | (colour_ >= 16 ? 0x80 : 0));
    }
    pc_.video.SetCell(row_ - 1, column_ - 1, {static_cast<uint8_t>(character), attribute});
    ++column_;
    pc_.cursor.row = row_;
    pc_.cursor.column = column_;
}

void Console::NewLine() {
    column_ = 1;
    if (row_ >= view_bottom_) {
        Scroll();
    } else {
        ++row_;
    }
    pc_.cursor.row = row_;
    pc_.cursor.column = column_;
}

void Console::Scroll() {
    pc_.video.ScrollCellsUp(view_top_ - 1, view_bottom_ - 1);
}

void Console::ClearRow(int row, int from_column) {
    if (from_column > kColumns) return;
    pc_.video.FillCells(row - 1, from_column - 1, kColumns - from_column + 1, pc::TextCell{});
}

void Console::Beep() {
    pc_.Beep();
}

std::string Console::ReadKey() {
    const uint8_t code = pc_.WaitForKeyCode();
    if (code != 0) return std::string(1, static_cast<char>(code));
    // A two-code key arrives whole: the scan code is already queued behind the 0.
    const uint8_t scan = pc_.keyboard.empty() ? 0 : pc_.keyboard.TakeCode();
    return std::string{'\0', static_cast<char>(scan)};
}

std::string Console::ReadLine(std::string_view prompt) {
    if (column_ <= kColumns) ClearRow(row_, column_);
    Print(prompt);
    std::string line;
    pc_.cursor = {row_, column_, true};
    for (;;) {
        const std::string key = ReadKey();
        const auto code = static_cast<uint8_t>(key[0]);
        if (key.size() > 1) continue;  // cursor and function keys do not edit a line
        if (code == kEnter) break;
        if (code == kBackspace) {
            if (line.empty()) continue;
            line.pop_back();
            --column_;
            pc_.video.SetCell(row_ - 1, column_ - 1, pc::TextCell{});
        } else if (code >= 32 && column_ <= kColumns) {
            line.push_back(static_cast<char>(code));
            PutCharacter(static_cast<char>(code));
        }
        pc_.cursor = {row_, column_, true};
    }
    NewLine();
    pc_.cursor.visible = false;
    return line;
}

std::string Console::ReadField(std::string_view prompt) {
    for (;;) {
        const std::string line = ReadLine(prompt);
        std::string field;
        if (TakeField(line, field)) return field;
        PrintLine("Redo from start");
    }
}

bool TakeField(std::string_view line, std::string& field) {
    size_t at = line.find_first_not_of(" \t\n");
    if (at == std::string_view::npos) {
        field.clear();
        return true;
    }
    size_t end;
    if (line[at] == '"') {
        const size_t close = line.find('"', at + 1);
        field = std::string(line.substr(
            at + 1, close == std::string_view::npos ? std::string_view::npos : close - at - 1));
        end = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        end = line.find(',', at);
        if (end == std::string_view::npos) end = line.size();
        std::string_view raw = line.substr(at, end - at);
        while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
        field = std::string(raw);
    }
    return line.find_first_not_of(' ', end) == std::string_view::npos;
}

}  // namespace queldar
