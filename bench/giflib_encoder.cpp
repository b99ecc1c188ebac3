// The yardstick for the encoder: a raw pixel file (one byte per pixel, colour indexes 0 .. 15,
// row after row, no header) encoded into a 16-colour GIF file by giflib's own encoder, one
// row per call, as a whole process like the encoder program.
// Usage: giflib_encoder RAW WIDTH HEIGHT OUTPUT.gif
#include <gif_lib.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kColours = 16;
constexpr int kColourResolution = 4;  // bits per primary colour
constexpr int kLargestSide = 65535;   // GIF sizes are 16-bit numbers

int Fail(const std::string& message) {
    std::fprintf(stderr, "giflib_encoder: %s\n", message.c_str());
    return 1;
}

bool ParseSide(std::string_view text, int& side) {
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), side);
    return problem == std::errc() && end == text.data() + text.size() && side >= 1 &&
           side <= kLargestSide;
}

// A grey ramp: the colours do not change how fast the pixels are coded.
ColorMapObject* GreyColourMap() {
    GifColorType colours[kColours];
    for (int i = 0; i < kColours; ++i) {
        const auto level = static_cast<GifByteType>(i * 17);
        colours[i] = {level, level, level};
    }
    return GifMakeMapObject(kColours, colours);
}

class InputFile {
public:
    explicit InputFile(const char* path) : file_(std::fopen(path, "rb")) {}
    ~InputFile() {
        if (file_) std::fclose(file_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    FILE* get() const { return file_; }

private:
    FILE* file_;
};

int Encode(FILE* input, const char* output_path, int width, int height) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(output_path, false, &error);
    if (!gif) return Fail(std::string("cannot create the GIF file: ") + GifErrorString(error));
    ColorMapObject* colour_map = GreyColourMap();
    const bool described =
        colour_map &&
        EGifPutScreenDesc(gif, width, height, kColourResolution, 0, colour_map) == GIF_OK &&
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    GifFreeMapObject(colour_map);
    std::string problem = described ? "" : "cannot write the GIF header";
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    for (int y = 0; y < height && problem.empty(); ++y) {
        if (std::fread(row.data(), 1, row.size(), input) != row.size()) {
            problem = "the raw file ends before row " + std::to_string(y + 1);
        } else if (EGifPutLine(gif, row.data(), width) != GIF_OK) {
            problem = "cannot write row " + std::to_string(y + 1);
        }
    }
    if (problem.empty() && std::fgetc(input) != EOF)
        problem = "the raw file holds more than WIDTH x HEIGHT bytes";
    if (!problem.empty() && gif->Error != 0)
        problem += std::string(": ") + GifErrorString(gif->Error);
    if (EGifCloseFile(gif, &error) != GIF_OK && problem.empty())
        problem = std::string("cannot finish the GIF file: ") + GifErrorString(error);
    if (problem.empty()) return 0;
    std::remove(output_path);  // a cut-short GIF file is worth nothing
    return Fail(problem);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return Fail("usage: giflib_encoder RAW WIDTH HEIGHT OUTPUT.gif");
    int width = 0, height = 0;
    if (!ParseSide(argv[2], width) || !ParseSide(argv[3], height))
        return Fail("WIDTH and HEIGHT are whole numbers from 1 to 65535");
    InputFile input(argv[1]);
    if (!input.get()) return Fail(std::string("cannot open ") + argv[1]);
    return Encode(input.get(), argv[4], width, height);
}
