#include "web/wasm/found_json.h"

#include <cstdio>

namespace queldar::web {
namespace {

// A JSON string of UTF-8 text: quotes, backslashes and control codes escaped.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string ByteArray(const std::vector<uint8_t>& bytes) {
    std::string out = "[";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(bytes[i]);
    }
    return out + "]";
}

std::string TextArray(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ',';
        out += Quoted(texts[i]);
    }
    return out + "]";
}

}  // namespace

std::string FoundJson(const std::vector<FoundFile>& found) {
    std::string out = "[";
    for (size_t i = 0; i < found.size(); ++i) {
        const FoundFile& f = found[i];
        if (i > 0) out += ',';
        out += "{\"kind\":";
        out += f.kind == FoundKind::Picture ? "\"picture\"" : "\"not-picture\"";
        out += ",\"path\":" + Quoted(f.path);
        out += ",\"macName\":" + ByteArray(f.mac_name);
        out += ",\"type\":" + ByteArray(f.type);
        out += ",\"creator\":" + ByteArray(f.creator);
        out += ",\"size\":" + std::to_string(f.size_bytes);
        out += ",\"warnings\":" + TextArray(f.warnings);
        out += ",\"reason\":" + Quoted(f.reason);
        out += '}';
    }
    return out + "]";
}

}  // namespace queldar::web
