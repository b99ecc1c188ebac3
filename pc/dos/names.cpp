/*
 * Takes DOS names and paths apart and compares them purely as text, without touching the disk.
 * Paths are cut at a zero byte, stripped of a drive prefix and split at separators. Pattern
 * matching first brings pattern and name into blank-padded fields of equal width, so it can
 * compare them position by position. Letter case is folded through DosUpper wherever names are
 * compared.
 */
#include "pc/dos/names.h"

#include <array>

#include "pc/dos/code_page.h"
#include "pc/dos/dos.h"

namespace pc::dos {
namespace {

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasDrivePrefix(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0]);
}

bool IsValidPath(std::string_view path, bool wildcards_allowed) {
    path = UpToZero(path);
    if (HasDrivePrefix(path)) path.remove_prefix(2);
    for (char c : path) {
        // The prefix's own colon is already removed, so one found here is misplaced, as in "AB:X".
        if (IsBadNameCharacter(static_cast<uint8_t>(c)) || c == ':') return false;
        if (!wildcards_allowed && IsWildcard(c)) return false;
    }
    return true;
}

// One field of a name in the fixed form DOS compares: `width` characters, blank-padded; a
// "*" fills the rest of the field with "?".
std::string Field(std::string_view text, size_t width) {
    // Text beyond the width is dropped, so "LONGFILENAME" compares as "LONGFILE". For width 8,
    // "AB*" becomes "AB" and six "?", and anything after the star is ignored.
    std::string field(width, ' ');
    for (size_t i = 0; i < width && i < text.size(); ++i) {
        if (text[i] == '*') {
            for (size_t j = i; j < width; ++j) field[j] = '?';
            break;
        }
        field[i] = text[i];
    }
    return field;
}

struct Fields {
    std::string name;
    std::string extension;
};

Fields FieldsOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    // A name without a dot gets a blank extension, so the pattern "*" finds "README" but not
    // "README.TXT", while "*.*" finds both.
    if (dot == std::string_view::npos) return {Field(name, 8), Field("", 3)};
    return {Field(name.substr(0, dot), 8), Field(name.substr(dot + 1), 3)};
}

bool FieldMatches(const std::string& pattern, const std::string& name) {
    // Both strings come from Field with the same width, which keeps the index within `name`.
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '?') continue;
        if (DosUpper(static_cast<uint8_t>(pattern[i])) != DosUpper(static_cast<uint8_t>(name[i])))
            return false;
    }
    return true;
}

bool IsShortPart(std::string_view part, size_t longest) {
    if (part.empty() || part.size() > longest) return false;
    if (part.front() == ' ' || part.back() == ' ') return false;
    for (char c : part) {
        const auto code = static_cast<uint8_t>(c);
        if (IsBadNameCharacter(code) || IsWildcard(c) || IsSeparator(c)) return false;
        // The zero byte must be refused here because IsShortName does not cut its argument at one.
        if (c == ':' || c == '.' || code == 0) return false;
    }
    return true;
}

}  // namespace

std::string_view UpToZero(std::string_view name) {
    const size_t zero = name.find('\0');
    return zero == std::string_view::npos ? name : name.substr(0, zero);
}

bool IsBadNameCharacter(uint8_t code) {
    return (code >= 1 && code <= 31) || code == '"';
}

bool HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

bool IsValidDosPattern(std::string_view pattern) {
    return IsValidPath(pattern, true);
}
bool IsValidDosName(std::string_view name) {
    return IsValidPath(name, false);
}

std::optional<DosPath> ParseDosPath(std::string_view path) {
    path = UpToZero(path);
    DosPath parsed;
    if (HasDrivePrefix(path)) {
        // Folding the case first makes "b:" and "B:" both drive 1.
        parsed.drive = DosUpper(static_cast<uint8_t>(path[0])) - 'A';
        path.remove_prefix(2);
    }
    if (path.find(':') != std::string_view::npos) return std::nullopt;
    // Tested after the prefix is gone: "C:\X" is absolute, while "C:X" starts from that drive's
    // current directory.
    parsed.absolute = !path.empty() && IsSeparator(path.front());
    std::string part;
    // A part becomes a directory only when a separator follows it. "A\\B\C" yields "A" and "B",
    // and "C" is left over as the last part; "A\" leaves the last part empty.
    for (char c : path) {
        if (!IsSeparator(c)) {
            part += c;
            continue;
        }
        // Doubled separators name no extra directory.
        if (!part.empty()) parsed.directories.push_back(part);
        part.clear();
    }
    parsed.last = part;
    return parsed;
}

bool IsShortName(std::string_view name) {
    // Splitting at the first dot leaves any second one in the extension, where IsShortPart refuses
    // it: "A.B.C" fails, and so does "A." for its empty extension.
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return IsShortPart(name, 8);
    return IsShortPart(name.substr(0, dot), 8) && IsShortPart(name.substr(dot + 1), 3);
}

bool MatchesPattern(std::string_view pattern, std::string_view listed_name) {
    const Fields want = FieldsOf(pattern);
    const Fields have = FieldsOf(listed_name);
    return FieldMatches(want.name, have.name) && FieldMatches(want.extension, have.extension);
}

bool SameDosName(std::string_view a, std::string_view b) {
    // Nothing is padded or cut here, so "A" and "A " differ, unlike in MatchesPattern.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (DosUpper(static_cast<uint8_t>(a[i])) != DosUpper(static_cast<uint8_t>(b[i])))
            return false;
    }
    return true;
}

}  // namespace pc::dos
