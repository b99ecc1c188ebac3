// The calls the page's worker makes into the picture code. Each takes bytes and gives bytes:
// a dropped file's contents as a list of what it holds (queldar_read, then queldar_item_bytes
// for each picture), and a picture's outputs (queldar_convert, queldar_screen,
// queldar_thumbnail) from the picture file's bytes, so that the worker keeps every picture and
// a failed call costs nothing but its own answer. Results stay valid until the next call of
// the same kind; an error leaves its message in queldar_error.
#include <emscripten.h>

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "converter/cli/picture_conversion.h"
#include "web/wasm/dropped_file.h"
#include "web/wasm/found_json.h"
#include "web/wasm/picture_views.h"

namespace {

using queldar::View;
using queldar::cli::ConversionRequest;
using queldar::cli::OutputKind;

struct Results {
    std::vector<queldar::web::FoundFile> found;
    std::string found_json;
    std::vector<uint8_t> output;
    std::string error;
};
Results results;

// JavaScript's idea of a failure: -1, with the message kept.
template <typename Call>
int32_t Guarded(Call&& call) {
    try {
        results.error.clear();
        return call();
    } catch (const std::exception& e) {
        results.error = e.what();
    } catch (...) {
        results.error = "unknown failure";
    }
    return -1;
}

View ViewOf(int number) {
    switch (number) {
        case 1:
            return View::Xvga;
        case 2:
            return View::Ega;
        case 3:
            return View::Mcga;
        default:
            return View::Vga;
    }
}

std::span<const uint8_t> Bytes(const uint8_t* data, uint32_t size) {
    return {data, size};
}

int32_t Output(std::vector<uint8_t> bytes) {
    results.output = std::move(bytes);
    return static_cast<int32_t>(results.output.size());
}

void PutWord(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

extern "C" {

// The items of a dropped file, as JSON in queldar_found_json; their count, or -1.
EMSCRIPTEN_KEEPALIVE int32_t queldar_read(const uint8_t* bytes, uint32_t size, const char* name) {
    return Guarded([&] {
        results.found = queldar::web::ReadDroppedFile(Bytes(bytes, size), name);
        results.found_json = queldar::web::FoundJson(results.found);
        return static_cast<int32_t>(results.found.size());
    });
}

EMSCRIPTEN_KEEPALIVE const char* queldar_found_json() {
    return results.found_json.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* queldar_item_bytes(int32_t index) {
    return results.found.at(static_cast<size_t>(index)).bytes.data();
}

EMSCRIPTEN_KEEPALIVE int32_t queldar_item_size(int32_t index) {
    return static_cast<int32_t>(results.found.at(static_cast<size_t>(index)).bytes.size());
}

// One output file of a picture, as `queldar convert` writes it: kind 0 the view's GIF, 1 the
// whole page's GIF, 2 its PNG. view: 0 V, 1 X, 2 E, 3 M. Its length, or -1.
EMSCRIPTEN_KEEPALIVE int32_t queldar_convert(const uint8_t* picture, uint32_t size, int32_t kind,
                                             int32_t view, int32_t ega_palette) {
    return Guarded([&] {
        ConversionRequest request;
        request.kind = kind == 1   ? OutputKind::FullGif
                       : kind == 2 ? OutputKind::FullPng
                                   : OutputKind::ViewGif;
        request.view = ViewOf(view);
        request.ega_palette = ega_palette;
        thread_local queldar::cli::PictureCoders coders;
        auto converted = queldar::cli::ConvertPicture(Bytes(picture, size), size, request, coders);
        return Output(std::move(converted.outputs.at(0).bytes));
    });
}

// The view's screen: width and height (16-bit, low byte first), 48 bytes of colours, then
// the pixels. Its length, or -1.
EMSCRIPTEN_KEEPALIVE int32_t queldar_screen(const uint8_t* picture, uint32_t size, int32_t view,
                                            int32_t ega_palette) {
    return Guarded([&] {
        const std::vector<uint8_t> bitmap = queldar::web::PageBits(Bytes(picture, size));
        const queldar::web::Screen screen =
            queldar::web::ViewScreen(bitmap.data(), ViewOf(view), ega_palette);
        std::vector<uint8_t> bytes;
        PutWord(bytes, screen.width);
        PutWord(bytes, screen.height);
        bytes.insert(bytes.end(), screen.colours.begin(), screen.colours.end());
        bytes.insert(bytes.end(), screen.pixels.begin(), screen.pixels.end());
        return Output(std::move(bytes));
    });
}

// The whole page's 51,840 bytes, 1 for black. Its length, or -1.
EMSCRIPTEN_KEEPALIVE int32_t queldar_page_bits(const uint8_t* picture, uint32_t size) {
    return Guarded([&] { return Output(queldar::web::PageBits(Bytes(picture, size))); });
}

// The thumbnail's 144 x 180 white counts (0 .. 16). Its length, or -1.
EMSCRIPTEN_KEEPALIVE int32_t queldar_thumbnail(const uint8_t* picture, uint32_t size) {
    return Guarded([&] {
        return Output(queldar::web::Thumbnail(queldar::web::PageBits(Bytes(picture, size)).data()));
    });
}

EMSCRIPTEN_KEEPALIVE const uint8_t* queldar_output() {
    return results.output.data();
}

EMSCRIPTEN_KEEPALIVE const char* queldar_error() {
    return results.error.c_str();
}

}  // extern "C"
