#include "pc/display/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "pc/pc.h"
#include "pc/vga/cell_glyphs.h"
#include "pc/vga/video_card.h"

namespace pc {
namespace {

constexpr int kTextPictureWidth = VideoCard::kTextColumns * 8;
constexpr int kTextPictureHeight = VideoCard::kTextRows * 16;

std::array<uint8_t, 3> To8Bit(Rgb6 colour) {
    return {DacLevelTo8Bit(colour.red), DacLevelTo8Bit(colour.green), DacLevelTo8Bit(colour.blue)};
}

// libpng's own handlers print to standard error, which a terminal display is drawing on.
void QuietError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void QuietWarning(png_structp, png_const_charp) {}

// Kept apart from every C++ object: libpng reports errors by longjmp, which must not jump
// over a destructor.
bool WritePng(FILE* file, int width, int height, const uint8_t* indices, const png_color* palette,
              int palette_entries, char* error_text, size_t error_size) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png) {
        std::snprintf(error_text, error_size, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::snprintf(error_text, error_size, "the PNG encoder failed");
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, palette_entries);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(indices + static_cast<size_t>(y) * width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

ScreenshotWriter::ScreenshotWriter(std::string directory) : directory_(std::move(directory)) {}

ScreenshotWriter::~ScreenshotWriter() = default;

uint8_t DacLevelTo8Bit(uint8_t level) {
    return static_cast<uint8_t>(std::lround((level & 63) * 255.0 / 63.0));
}

ScreenImage ScreenshotWriter::Picture(const VideoCard& card) {
    ScreenImage image;
    if (card.graphics()) {
        const ModeGeometry geometry = card.geometry();
        image.width = geometry.width;
        image.height = geometry.height;
        image.indices.resize(static_cast<size_t>(image.width) * image.height);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.indices[static_cast<size_t>(y) * image.width + x] =
                    static_cast<uint8_t>(card.PixelAttribute(x, y));
        const int entries = card.mode() == 13 ? 256 : 16;
        for (int i = 0; i < entries; ++i) image.palette.push_back(To8Bit(card.ShownColour(i)));
        return image;
    }

    // Text mode: each cell's glyph in its foreground colour on black; blinking cells are
    // drawn as they look while shown.
    if (!glyphs_) glyphs_ = std::make_unique<CellGlyphs>(CellGlyphs::FontsDirectory());
    image.width = kTextPictureWidth;
    image.height = kTextPictureHeight;
    image.indices.assign(static_cast<size_t>(image.width) * image.height, 0);
    for (int row = 0; row < VideoCard::kTextRows; ++row) {
        for (int column = 0; column < VideoCard::kTextColumns; ++column) {
            const TextCell cell = card.cell(row, column);
            const uint8_t colour = cell.attribute & 0x0F;
            const CellShape& shape = glyphs_->Shape(cell.character, 8, 16);
            for (int y = 0; y < 16; ++y) {
                uint8_t* out =
                    &image.indices[static_cast<size_t>(row * 16 + y) * image.width + column * 8];
                for (int x = 0; x < 8; ++x)
                    if ((shape[y] >> (7 - x)) & 1) out[x] = colour;
            }
        }
    }
    for (int i = 0; i < 16; ++i) image.palette.push_back(To8Bit(VideoCard::TextColour(i)));
    return image;
}

bool ScreenshotWriter::Capture(const Pc& pc) {
    ++count_;
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error) {
        problem_ = "cannot make the screenshot directory " + directory_ + ": " + error.message();
        return false;
    }
    char name[32];
    std::snprintf(name, sizeof name, "screen-%04d.png", count_);
    return WriteIndexedPng(directory_ + "/" + name, Picture(pc.video), problem_);
}

bool WriteIndexedPng(const std::string& path, const ScreenImage& image, std::string& problem) {
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    if (image.width <= 0 || image.height <= 0 || image.indices.size() != pixels ||
        image.palette.empty() || image.palette.size() > 256) {
        problem = "not a picture that a PNG file can hold";
        return false;
    }
    std::vector<png_color> palette;
    for (const auto& c : image.palette) palette.push_back({c[0], c[1], c[2]});

    // Made anew, never written through a link that stands under the name.
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!file) {
        if (fd >= 0) close(fd);
        problem = "cannot create " + path;
        return false;
    }
    char error_text[64] = "";
    bool written = WritePng(file, image.width, image.height, image.indices.data(), palette.data(),
                            static_cast<int>(palette.size()), error_text, sizeof error_text);
    if (std::fclose(file) != 0 && written) {
        written = false;
        std::snprintf(error_text, sizeof error_text, "the disk refused the data");
    }
    if (!written) {
        problem = "cannot write " + path + ": " + error_text;
        std::remove(path.c_str());
    }
    return written;
}

}  // namespace pc
