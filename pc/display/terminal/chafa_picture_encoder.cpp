/*
 * Turns a frame into a string of terminal sequences through libchafa, either as an image in one of
 * three protocols or as block symbols. The constructor prepares two terminal descriptions: the
 * detected one answers EnvironmentSays and helps choose the colour depth, the supplemented one
 * supplies the sequences that Encode prints. Encode changes no member; it builds its chafa objects
 * anew for each picture and releases them before it returns. The function at the end creates the
 * encoder for whoever loads the module.
 */
#include "pc/display/terminal/chafa_picture_encoder.h"

#include <chafa.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "pc/display/terminal/picture_canvas.h"
#include "pc/frame.h"

extern char** environ;

namespace pc {
namespace {

// The sequence counts rows and columns from 1 and nothing is added here, so the box's top and left
// must be 1-based already.
std::string CursorTo(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

ChafaPixelMode PixelModeOf(GraphicsProtocol protocol) {
    switch (protocol) {
        case GraphicsProtocol::Sixel:
            return CHAFA_PIXEL_MODE_SIXELS;
        case GraphicsProtocol::Kitty:
            return CHAFA_PIXEL_MODE_KITTY;
        case GraphicsProtocol::Iterm2:
            return CHAFA_PIXEL_MODE_ITERM2;
        case GraphicsProtocol::Symbols:
            break;
    }
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

}  // namespace

// Defined here so that the header needs no chafa types. Both descriptions are references owned by
// the encoder and given back in its destructor.
struct ChafaPictureEncoder::Chafa {
    ChafaTermInfo* detected = nullptr;  // from the environment alone
    ChafaTermInfo* term = nullptr;      // the same, with every protocol's sequences added
    ChafaCanvasMode colours = CHAFA_CANVAS_MODE_INDEXED_256;
};

ChafaPictureEncoder::ChafaPictureEncoder() : chafa_(new Chafa) {
    ChafaTermDb* db = chafa_term_db_get_default();
    chafa_->detected = chafa_term_db_detect(db, environ);
    // The terminal was asked which protocol it speaks, so chafa needs the sequences of that
    // protocol whatever it guessed from the environment.
    chafa_->term = chafa_term_info_copy(chafa_->detected);
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
    // This fills gaps in the copy alone. Supplementing the detected description itself would make
    // EnvironmentSays report protocols that just the fallback knows.
    chafa_term_info_supplement(chafa_->term, fallback);
    chafa_term_info_unref(fallback);

    const char* colour_term = std::getenv("COLORTERM");
    // A string_view must not be built from a null pointer, so an unset variable becomes an empty
    // text. Direct colour wins if either source names it; otherwise 256 colours stay when the
    // terminal has their sequence, and 16 are the last resort.
    const std::string_view colour_term_text = colour_term ? colour_term : "";
    if (chafa_term_info_have_seq(chafa_->detected, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT) ||
        colour_term_text == "truecolor" || colour_term_text == "24bit") {
        chafa_->colours = CHAFA_CANVAS_MODE_TRUECOLOR;
    } else if (!chafa_term_info_have_seq(chafa_->detected, CHAFA_TERM_SEQ_SET_COLOR_FG_256)) {
        chafa_->colours = CHAFA_CANVAS_MODE_INDEXED_16;
    }
}

ChafaPictureEncoder::~ChafaPictureEncoder() {
    chafa_term_info_unref(chafa_->term);
    chafa_term_info_unref(chafa_->detected);
    delete chafa_;
}

// Answers from the environment's description, not from what the terminal replied. Symbols need no
// image sequence, so they are always available.
bool ChafaPictureEncoder::EnvironmentSays(GraphicsProtocol protocol) const noexcept {
    switch (protocol) {
        case GraphicsProtocol::Sixel:
            return chafa_term_info_have_seq(chafa_->detected, CHAFA_TERM_SEQ_BEGIN_SIXELS);
        case GraphicsProtocol::Kitty:
            return chafa_term_info_have_seq(chafa_->detected,
                                            CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
        case GraphicsProtocol::Iterm2:
            return chafa_term_info_have_seq(chafa_->detected, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE);
        case GraphicsProtocol::Symbols:
            break;
    }
    return true;
}

std::string ChafaPictureEncoder::Encode(const Frame& frame, const PictureBox& box,
                                        const TerminalSize& size,
                                        GraphicsProtocol protocol) noexcept {
    const ModeGeometry mode = frame.geometry;
    // Without a picture the result is an empty string, with no cursor move or reset in it.
    if (mode.width <= 0 || mode.height <= 0 || !frame.has_pixels()) return {};
    // Already the canvas's pixels: the encoder lays them out without resampling.
    const PictureCanvas pixels =
        protocol == GraphicsProtocol::Symbols ? ShownScreen(frame) : MakeCanvas(frame, box, size);

    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, box.columns, box.rows);
    chafa_canvas_config_set_cell_geometry(config, size.cell_width_px, size.cell_height_px);
    chafa_canvas_config_set_pixel_mode(config, PixelModeOf(protocol));
    chafa_canvas_config_set_canvas_mode(config, chafa_->colours);
    chafa_canvas_config_set_bg_color(config, 0x000000);
    // The views are a few flat colours: dithering would only add noise.
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE |
                                              CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_HALF |
                                              CHAFA_SYMBOL_TAG_QUAD));
    chafa_canvas_config_set_symbol_map(config, symbols);

    ChafaCanvas* canvas = chafa_canvas_new(config);
    // The last argument is the length of a row in bytes, four per pixel, so the rows must follow
    // each other without padding: 320 pixels make 1280 bytes.
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.rgba.data(),
                                 pixels.width, pixels.height, pixels.width * 4);
    GString* printed = chafa_canvas_print(canvas, chafa_->term);
    // A view into the GString, which therefore has to live until output holds its own copy of the
    // text.
    const std::string_view text(printed->str, printed->len);

    std::string output;
    if (protocol == GraphicsProtocol::Symbols) {
        // One line of symbols per row of the box, each placed by itself: the lines' own line
        // feeds would depend on the terminal's output settings.
        int row = box.top;
        size_t start = 0;
        // With top 3 and left 5, the lines "ab" and "cd" become a move to 3;5, "ab", a move to
        // 4;5, "cd". A line feed at the very end adds no further row, since start then equals the
        // size.
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            output += CursorTo(row++, box.left);
            output += text.substr(start, end - start);
            start = end + 1;
        }
    } else {
        // An image is printed from its top left corner, so one cursor move is enough and the text
        // is not split.
        output = CursorTo(box.top, box.left);
        output += text;
    }
    // Resets the attributes, so that the picture's last colours do not carry over into text
    // written later.
    output += "\x1b[0m";

    g_string_free(printed, TRUE);
    chafa_canvas_unref(canvas);
    chafa_symbol_map_unref(symbols);
    chafa_canvas_config_unref(config);
    return output;
}

}  // namespace pc

// C linkage keeps the name unmangled for a lookup by name, and default visibility exports it even
// from a module built with hidden symbols. The caller owns the new object. Because of noexcept, a
// failed allocation ends the program instead of throwing into the caller.
extern "C" __attribute__((visibility("default"))) pc::PictureEncoder*
queldar_make_picture_encoder() noexcept {
    return new pc::ChafaPictureEncoder;
}
