#include "code_stream.h"

#include <map>
#include <random>
#include <utility>

namespace encoder_test {
namespace {

class BitReader {
public:
    explicit BitReader(const Bytes& bytes) : bytes_(bytes) {}
    bool Has(uint16_t width) const { return position_ + width <= bytes_.size() * 8; }
    uint16_t Peek(uint16_t width) const {
        uint16_t value = 0;
        for (uint16_t bit = 0; bit < width; ++bit) {
            const size_t at = position_ + bit;
            if ((bytes_[at / 8] >> (at % 8)) & 1) value = static_cast<uint16_t>(value | 1u << bit);
        }
        return value;
    }
    void Skip(uint16_t width) { position_ += width; }
    size_t position() const { return position_; }

private:
    const Bytes& bytes_;
    size_t position_ = 0;
};

}  // namespace

uint16_t WidthOfCode(int number) {
    if (number <= 15) return 5;
    if (number <= 47) return 6;
    if (number <= 111) return 7;
    if (number <= 239) return 8;
    if (number <= 495) return 9;
    if (number <= 1007) return 10;
    if (number <= 2031) return 11;
    return 12;
}

ParsedStream ParseCodeStream(const Bytes& stream) {
    ParsedStream parsed;
    BitReader reader(stream);
    if (!reader.Has(5) || reader.Peek(5) != kClearCode) {
        parsed.problem = "the stream does not begin with a clear code at 5 bits";
        return parsed;
    }
    reader.Skip(5);
    parsed.codes.push_back({kClearCode, 5, 0});
    int number = 0;  // data codes since the last clear code
    for (;;) {
        // The end code keeps the width of the data code before it. Its bits are never the
        // low bits of a wider data code: that code would be 17 + 2^width, beyond any entry
        // the dictionary has made by then.
        const uint16_t end_width = WidthOfCode(number == 0 ? 1 : number);
        if (reader.Has(end_width) && reader.Peek(end_width) == kEndCode) {
            reader.Skip(end_width);
            parsed.codes.push_back({kEndCode, end_width, number + 1});
            break;
        }
        const uint16_t width = WidthOfCode(number + 1);
        if (!reader.Has(width)) {
            parsed.problem = "the stream ends without an end code";
            return parsed;
        }
        const uint16_t code = reader.Peek(width);
        reader.Skip(width);
        if (code == kClearCode) {
            if (number + 1 != kCodesBeforeClear + 1) {
                parsed.problem = "a clear code as code " + std::to_string(number + 1);
                return parsed;
            }
            parsed.codes.push_back({code, width, 0});
            ++parsed.clears_at_full_table;
            number = 0;
            continue;
        }
        ++number;
        // Code number n can name a root, or an entry made by one of the n - 2 codes before.
        const bool known = code < 16 || (code >= 18 && code <= number + 16);
        if (!known) {
            parsed.problem = "code " + std::to_string(code) + " as code " + std::to_string(number);
            return parsed;
        }
        parsed.codes.push_back({code, width, number});
    }
    parsed.end_bit = reader.position();
    if (stream.size() != (parsed.end_bit + 7) / 8) {
        parsed.problem = "the stream goes on after the end code";
        return parsed;
    }
    const size_t fill_bits = stream.size() * 8 - parsed.end_bit;
    if (fill_bits > 0 && reader.Peek(static_cast<uint16_t>(fill_bits)) != 0)
        parsed.problem = "the last byte is not filled with zero bits";
    return parsed;
}

std::vector<int> LastCodeNumbers(const Bytes& input) {
    std::vector<int> numbers;
    if (input.empty()) return numbers;
    std::map<std::pair<int, uint8_t>, int> strings;
    int next_code = 18;
    int written = 0;  // data codes written since the last clear code
    int prefix = input[0];
    numbers.push_back(1);
    for (size_t i = 1; i < input.size(); ++i) {
        const uint8_t byte = input[i];
        const auto found = strings.find({prefix, byte});
        if (found != strings.end()) {
            prefix = found->second;
        } else {
            if (next_code < 4096) strings[{prefix, byte}] = next_code++;
            ++written;
            if (written == kCodesBeforeClear) {
                strings.clear();
                next_code = 18;
                written = 0;
            }
            prefix = byte;
        }
        numbers.push_back(written + 1);
    }
    return numbers;
}

Bytes RandomPixels(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> colour(0, 15);
    Bytes pixels(count);
    for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(colour(random));
    return pixels;
}

Bytes RunsOfPixels(size_t count, uint32_t seed, size_t max_run) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> colour(0, 15);
    std::uniform_int_distribution<size_t> run(1, max_run);
    Bytes pixels;
    pixels.reserve(count);
    while (pixels.size() < count) {
        const size_t length = std::min(run(random), count - pixels.size());
        pixels.insert(pixels.end(), length, static_cast<uint8_t>(colour(random)));
    }
    return pixels;
}

}  // namespace encoder_test
