#include "pc/display/terminal/picture_layout.h"

#include <algorithm>
#include <map>
#include <utility>

#include "pc/display/shared/screen_text.h"
#include "pc/vga/video_card.h"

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

std::vector<OverlayCell> TextOverPicture(const VideoCard& card, const PictureBox& box) {
    const ModeGeometry mode = card.geometry();
    if (mode.width <= 0 || mode.height <= 0) return {};
    std::map<std::pair<int, int>, OverlayCell> cells;  // ordered by row, then column
    for (int row = 0; row < VideoCard::kTextRows; ++row) {
        for (int column = 0; column < VideoCard::kTextColumns; ++column) {
            const TextCell cell = card.cell(row, column);
            if (IsBlankCharacter(cell.character)) continue;
            // The centre of the cell's pixels, in doubled pixels to stay whole.
            const long centre_x2 = 2L * column * mode.cell_width + mode.cell_width;
            const long centre_y2 = 2L * row * mode.cell_height + mode.cell_height;
            const int at_row =
                box.top + static_cast<int>(centre_y2 * box.rows / (2L * mode.height));
            const int at_column =
                box.left + static_cast<int>(centre_x2 * box.columns / (2L * mode.width));
            if (at_row >= box.top + box.rows || at_column >= box.left + box.columns) continue;
            cells[{at_row, at_column}] = {at_row, at_column, cell.character, cell.attribute};
        }
    }
    std::vector<OverlayCell> ordered;
    ordered.reserve(cells.size());
    for (const auto& [position, cell] : cells) ordered.push_back(cell);
    return ordered;
}

}  // namespace pc
