// Reading the pictures the programs write, with decoders independent of ours: giflib for GIF
// files, libpng for the screenshots, and ImageMagick as a second GIF decoder.
#pragma once

#include <gif_lib.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

struct DecodedGif {
    bool ok = false;
    std::string signature;
    int screen_width = 0, screen_height = 0;
    int left = -1, top = -1, width = 0, height = 0;
    int image_count = 0;
    bool interlaced = false;
    std::vector<std::array<uint8_t, 3>> colours;  // the global colour table
    std::vector<uint8_t> indices;                 // width x height, row after row
};

inline DecodedGif DecodeGif(const std::string& path) {
    DecodedGif gif;
    int error = 0;
    GifFileType* file = DGifOpenFileName(path.c_str(), &error);
    if (!file) return gif;
    if (DGifSlurp(file) == GIF_OK && file->ImageCount >= 1 && file->SColorMap) {
        gif.ok = true;
        gif.signature = DGifGetGifVersion(file);
        gif.screen_width = file->SWidth;
        gif.screen_height = file->SHeight;
        gif.image_count = file->ImageCount;
        const SavedImage& image = file->SavedImages[0];
        gif.left = image.ImageDesc.Left;
        gif.top = image.ImageDesc.Top;
        gif.width = image.ImageDesc.Width;
        gif.height = image.ImageDesc.Height;
        gif.interlaced = image.ImageDesc.Interlace;
        for (int i = 0; i < file->SColorMap->ColorCount; ++i) {
            const GifColorType& c = file->SColorMap->Colors[i];
            gif.colours.push_back({c.Red, c.Green, c.Blue});
        }
        gif.indices.assign(image.RasterBits, image.RasterBits + gif.width * gif.height);
    }
    DGifCloseFile(file, &error);
    return gif;
}

// The image's pixels as ImageMagick decodes them: red, green, blue bytes, row after row.
inline std::vector<uint8_t> DecodeWithImageMagick(const std::string& path) {
    const std::string command = "convert '" + path + "' +repage -depth 8 rgb:- 2>/dev/null";
    std::vector<uint8_t> bytes;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return bytes;
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    pclose(pipe);
    return bytes;
}

struct IndexedPng {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<uint8_t> indices;
};

// Reads an 8-bit palette PNG from an open file; false for anything else or a damaged file.
inline bool ReadIndexedPngFrom(FILE* file, IndexedPng& result) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    bool ok = false;
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
        png_get_bit_depth(png, info) == 8) {
        result.width = static_cast<int>(png_get_image_width(png, info));
        result.height = static_cast<int>(png_get_image_height(png, info));
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        for (int i = 0; i < count; ++i)
            result.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
        const size_t width = static_cast<size_t>(result.width);
        result.indices.resize(width * static_cast<size_t>(result.height));
        std::vector<png_bytep> rows(static_cast<size_t>(result.height));
        for (size_t y = 0; y < rows.size(); ++y) rows[y] = result.indices.data() + y * width;
        png_read_image(png, rows.data());
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

// The file's own indices and palette, as stored (8-bit palette images).
inline IndexedPng ReadIndexedPng(const std::string& path) {
    IndexedPng result;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return result;
    result.ok = ReadIndexedPngFrom(file, result);
    std::fclose(file);
    if (!result.ok) return IndexedPng{};
    return result;
}

}  // namespace test_support
