// Drawing each view of a picture, timed in this process on a stand-in PC: the renderer alone,
// from the picture unpacked in PictureBitmap to the pixels on the screen, the mode already set.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct DrawingFigures {
    std::string view;
    int runs = 0;
    double median_seconds = 0, fastest_seconds = 0;
    std::string problem;
};

std::vector<DrawingFigures> TimeDrawing(const std::filesystem::path& picture, int runs);

}  // namespace bench
