#include "pc/dos/code_page.h"

#include <array>

#include "pc/codepage437.h"

namespace pc::dos {
namespace {

char32_t CharacterOf(uint8_t code) {
    return Cp437ToUnicode(code);
}

std::optional<uint8_t> CodeOf(char32_t character) {
    const int code = UnicodeToCp437(character);
    if (code < 0) return std::nullopt;
    return static_cast<uint8_t>(code);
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
