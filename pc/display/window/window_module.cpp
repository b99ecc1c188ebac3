// The entry of the window display's module: the window display behind the module boundary,
// where the break it throws is caught and becomes ReadKeys' result.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "pc/display/shared/module_display.h"
#include "pc/display/window/window_display.h"
#include "pc/errors.h"

namespace pc {
namespace {

class WindowModuleDisplay final : public ModuleDisplay {
public:
    explicit WindowModuleDisplay(std::unique_ptr<WindowDisplay> display)
        : display_(std::move(display)) {}

    void Present(const Frame& frame) noexcept override { display_->Present(frame); }
    bool ReadKeys(KeySink& keys) noexcept override {
        try {
            display_->ReadKeys(keys);
            return true;
        } catch (const BreakRequested&) {
            return false;
        }
    }
    void Finish(const Frame& frame) noexcept override { display_->Finish(frame); }

private:
    std::unique_ptr<WindowDisplay> display_;
};

}  // namespace
}  // namespace pc

extern "C" __attribute__((visibility("default"))) pc::ModuleDisplay* queldar_make_window_display(
    char* problem, size_t problem_size) noexcept {
    std::string why;
    std::unique_ptr<pc::WindowDisplay> display = pc::WindowDisplay::Open(why);
    if (!display) {
        if (problem_size > 0) {
            const size_t length = std::min(why.size(), problem_size - 1);
            std::memcpy(problem, why.data(), length);
            problem[length] = '\0';
        }
        return nullptr;
    }
    return new pc::WindowModuleDisplay(std::move(display));
}
