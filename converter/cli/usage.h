// The texts of --help and --version: the short form of the manual page.
#pragma once

namespace queldar::cli {

extern const char* const kVersionText;
extern const char* const kProgramUsage;
extern const char* const kConvertUsage;
extern const char* const kListUsage;

}  // namespace queldar::cli
