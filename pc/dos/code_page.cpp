#include "pc/dos/code_page.h"

#include <array>

namespace pc::dos {
namespace {

// Codes 1 .. 31 as the symbols that the PC draws for them. They never appear in a valid DOS
// name, but a host name may hold one of these characters, and must then get an alias.
constexpr std::array<char32_t, 32> kLowSymbols = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr char32_t kHouse = 0x2302;  // code 127

constexpr std::array<char32_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

char32_t CharacterOf(uint8_t code) {
    if (code < 32) return kLowSymbols[code];
    if (code == 127) return kHouse;
    if (code < 128) return code;
    return kHighHalf[code - 128];
}

std::optional<uint8_t> CodeOf(char32_t character) {
    if (character >= 32 && character < 127) return static_cast<uint8_t>(character);
    for (int code = 1; code < 256; ++code) {
        if (code >= 32 && code < 127) continue;
        if (CharacterOf(static_cast<uint8_t>(code)) == character) return static_cast<uint8_t>(code);
    }
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 character at `at`, advancing it; nothing for a malformed sequence.
std::optional<char32_t> NextCharacter(std::string_view text, size_t& at) {
    const auto lead = static_cast<uint8_t>(text[at]);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        length = 1;
        c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // An overlong form would smuggle in a character (such as "/") under another spelling.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF) return std::nullopt;
    at += length;
    return c;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view dos_name) {
    std::string out;
    out.reserve(dos_name.size());
    for (char byte : dos_name) AppendUtf8(out, CharacterOf(static_cast<uint8_t>(byte)));
    return out;
}

std::optional<std::string> Utf8ToCp437(std::string_view host_name) {
    std::string out;
    out.reserve(host_name.size());
    size_t at = 0;
    while (at < host_name.size()) {
        const std::optional<char32_t> c = NextCharacter(host_name, at);
        if (!c || *c == 0) return std::nullopt;
        const std::optional<uint8_t> code = CodeOf(*c);
        if (!code) return std::nullopt;
        out += static_cast<char>(*code);
    }
    return out;
}

std::string Utf8ToCp437Replacing(std::string_view host_name, char replacement) {
    std::string out;
    size_t at = 0;
    while (at < host_name.size()) {
        const size_t start = at;
        const std::optional<char32_t> c = NextCharacter(host_name, at);
        if (!c) {
            at = start + 1;
            out += replacement;
            continue;
        }
        const std::optional<uint8_t> code = *c == 0 ? std::nullopt : CodeOf(*c);
        out += code ? static_cast<char>(*code) : replacement;
    }
    return out;
}

uint8_t DosUpper(uint8_t code) {
    if (code >= 'a' && code <= 'z') return static_cast<uint8_t>(code - 'a' + 'A');
    switch (code) {
        case 0x81:
            return 0x9A;  // u with diaeresis
        case 0x82:
            return 0x90;  // e with acute
        case 0x84:
            return 0x8E;  // a with diaeresis
        case 0x86:
            return 0x8F;  // a with ring
        case 0x87:
            return 0x80;  // c with cedilla
        case 0x91:
            return 0x92;  // ae
        case 0x94:
            return 0x99;  // o with diaeresis
        case 0xA4:
            return 0xA5;  // n with tilde
        default:
            return code;
    }
}

std::string DosUpper(std::string_view name) {
    std::string out(name);
    for (char& byte : out) byte = static_cast<char>(DosUpper(static_cast<uint8_t>(byte)));
    return out;
}

}  // namespace pc::dos
