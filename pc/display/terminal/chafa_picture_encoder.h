// The picture encoder of the terminal display, by libchafa; built into its own module.
#pragma once

#include "pc/display/terminal/picture_encoder.h"

namespace pc {

class ChafaPictureEncoder final : public PictureEncoder {
public:
    ChafaPictureEncoder();
    ~ChafaPictureEncoder() override;
    ChafaPictureEncoder(const ChafaPictureEncoder&) = delete;
    ChafaPictureEncoder& operator=(const ChafaPictureEncoder&) = delete;

    bool EnvironmentSays(GraphicsProtocol protocol) const noexcept override;
    std::string Encode(const Frame& frame, const PictureBox& box, const TerminalSize& size,
                       GraphicsProtocol protocol) noexcept override;

private:
    struct Chafa;
    Chafa* chafa_;
};

}  // namespace pc
