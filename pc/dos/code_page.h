// DOS names are code page 437 bytes; host names are UTF-8. These convert between the two and
// upper-case a name the way DOS does before it compares names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::dos {

// The UTF-8 host name for a DOS name. Every byte has a character, so this never fails.
std::string Cp437ToUtf8(std::string_view dos_name);

// The DOS name of a host name, or nothing when the host name is not UTF-8 or holds a
// character that code page 437 lacks (such a name is listed under an alias).
std::optional<std::string> Utf8ToCp437(std::string_view host_name);

// The same, with `replacement` for each character that the code page lacks and for each
// byte that is not part of a UTF-8 character.
std::string Utf8ToCp437Replacing(std::string_view host_name, char replacement);

// Upper case as DOS's country table for code page 437 has it: a .. z, and the accented
// small letters whose capitals the code page holds (e with acute, a with diaeresis, ...).
uint8_t DosUpper(uint8_t code);
std::string DosUpper(std::string_view name);

}  // namespace pc::dos
