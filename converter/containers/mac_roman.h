// Mac OS Roman, the character set of Macintosh file names, to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace queldar::containers {

// Every byte has its character; codes below 128 are ASCII, control codes included.
std::string MacRomanToUtf8(std::string_view mac_roman);

}  // namespace queldar::containers
