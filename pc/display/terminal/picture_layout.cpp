#include "pc/display/terminal/picture_layout.h"

#include <algorithm>
#include <map>
#include <utility>

#include "pc/display/shared/screen_text.h"
#include "pc/frame.h"

namespace pc {
namespace {

constexpr int kBoxColumns = 80;
constexpr int kBoxRows = 24;

}  // namespace

PictureBox LargestPictureBox(const TerminalSize& size) {
    const int width_px = kBoxColumns * size.cell_width_px;
    const int height_px = kBoxRows * size.cell_height_px;
    PictureBox box;
    if (width_px * 3 >= height_px * 4) {  // the rows limit the box
        box.rows = kBoxRows;
        box.columns = height_px * 4 / 3 / size.cell_width_px;
    } else {
        box.columns = kBoxColumns;
        box.rows = width_px * 3 / 4 / size.cell_height_px;
    }
    box.rows = std::clamp(box.rows, 1, kBoxRows);
    box.columns = std::clamp(box.columns, 1, kBoxColumns);
    return box;
}

std::vector<TextRun> TextRuns(const Frame& frame) {
    std::vector<TextRun> runs;
    for (int row = 0; row < Frame::kRows; ++row) {
        int first = Frame::kColumns, last = -1;
        for (int column = 0; column < Frame::kColumns; ++column) {
            if (IsBlankCharacter(frame.cell(row, column).character)) continue;
            first = std::min(first, column);
            last = column;
        }
        if (last >= 0) runs.push_back({row, first, last});
    }
    return runs;
}

std::vector<OverlayCell> TextOverPicture(const Frame& frame, const PictureBox& box) {
    const ModeGeometry mode = frame.geometry;
    if (mode.width <= 0 || mode.height <= 0) return {};
    std::map<std::pair<int, int>, OverlayCell> cells;  // ordered by row, then column
    for (const auto& [row, first, last] : TextRuns(frame)) {
        // The text of a row starts in the terminal cell under its first character's pixel
        // centre and runs on cell by cell: the box is narrower than 80 columns, and placing
        // every character on its own would drop letters where two fall into one cell.
        const long centre_x2 = 2L * first * mode.cell_width + mode.cell_width;
        const long centre_y2 = 2L * row * mode.cell_height + mode.cell_height;
        const int at_row = box.top + static_cast<int>(centre_y2 * box.rows / (2L * mode.height));
        if (at_row >= box.top + box.rows) continue;
        const int length = last - first + 1;
        int at_column = box.left + static_cast<int>(centre_x2 * box.columns / (2L * mode.width));
        at_column = std::max(1, std::min(at_column, kBoxColumns - length + 1));
        for (int i = 0; i < length; ++i) {
            const TextCell cell = frame.cell(row, first + i);
            cells[{at_row, at_column + i}] = {at_row, at_column + i, cell.character,
                                              cell.attribute};
        }
    }
    std::vector<OverlayCell> ordered;
    ordered.reserve(cells.size());
    for (const auto& [position, cell] : cells) ordered.push_back(cell);
    return ordered;
}

}  // namespace pc
