#include "bench/drawing_timing.h"

#include <algorithm>
#include <chrono>

#include "bench/pixel_sets.h"
#include "bench/timed_process.h"
#include "converter/view/renderers.h"
#include "pc/pc.h"

namespace bench {
namespace {

struct View {
    const char* name;
    int mode;
    void (*draw)(pc::Pc&, const queldar::FarAddress&);
};

constexpr View kViews[] = {
    {"V   640x480x16", 12, queldar::DrawVgaView},
    {"X   640x480x16", 12, queldar::DrawXvgaView},
    {"E   640x350x16", 9, queldar::DrawEgaView},
    {"M   320x200x256", 13, queldar::DrawMcgaView},
};

}  // namespace

std::vector<DrawingFigures> TimeDrawing(const std::filesystem::path& picture, int runs) {
    std::vector<DrawingFigures> rows;
    pc::Pc pc;
    std::string problem;
    const bool loaded = LoadPicture(pc, picture, problem);
    for (const View& view : kViews) {
        DrawingFigures row;
        row.view = view.name;
        if (!loaded) {
            row.problem = problem;
            rows.push_back(row);
            continue;
        }
        std::vector<double> seconds;
        for (int i = 0; i <= runs; ++i) {  // run 0 warms the caches
            pc.video.SetMode(view.mode);
            const auto start = std::chrono::steady_clock::now();
            view.draw(pc, kPictureBitmap);
            const auto end = std::chrono::steady_clock::now();
            if (i > 0) seconds.push_back(std::chrono::duration<double>(end - start).count());
        }
        row.runs = runs;
        row.median_seconds = MedianSeconds(seconds);
        row.fastest_seconds = *std::min_element(seconds.begin(), seconds.end());
        rows.push_back(row);
    }
    return rows;
}

}  // namespace bench
