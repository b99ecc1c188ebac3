// DOS names and paths as DOS reads them: a zero byte ends a name; an optional drive letter
// and colon; "\" and "/" both separate directories; codes 1 .. 31 and the double quote are
// bad in any name; "*" and "?" are wildcards. Every other byte is an ordinary character,
// blanks and ">", "<", "|", "&" included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

// The name up to (not including) its first zero byte.
std::string_view UpToZero(std::string_view name);

bool IsBadNameCharacter(uint8_t code);
inline bool IsWildcard(char c) {
    return c == '*' || c == '?';
}
inline bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}
bool HasWildcard(std::string_view text);

// A path taken apart: "B:\PICS\*.MAC" gives drive 1, absolute, directories {"PICS"} and
// last "*.MAC". "..\X" gives directories {".."} and last "X". The last part is empty when
// the path ends in a separator.
struct DosPath {
    std::optional<int> drive;  // 0 = A; nothing for the current drive
    bool absolute = false;     // starts at the drive's root
    std::vector<std::string> directories;
    std::string last;
};
// Nothing when the path is malformed: a colon anywhere but after a leading letter.
std::optional<DosPath> ParseDosPath(std::string_view path);

// Whether `name` (upper case, code page 437) is a valid short name: one to eight characters,
// optionally a dot and one to three more, none of them bad, a wildcard, a colon, a dot or a
// separator, and no blank at the start or end of either part.
bool IsShortName(std::string_view name);

// Whether a listed name matches a pattern as DOS's directory search compares them: both are
// cut into an eight-character name and a three-character extension at their last dot, each
// padded with blanks; "*" turns the rest of its field into "?", "?" matches any one
// character (a padding blank included), and letters match without regard to case.
bool MatchesPattern(std::string_view pattern, std::string_view listed_name);

// Whether two DOS names are the same but for case.
bool SameDosName(std::string_view a, std::string_view b);

}  // namespace pc::dos
