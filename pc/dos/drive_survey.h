// The used space of a drive's tree, surveyed again cheaply: a directory whose change time is
// the same as at the last survey keeps its figure, only changed or new directories are read.
#pragma once

#include <cstdint>
#include <string>

#include "pc/dos/dos_state.h"

namespace pc::dos {

// The bytes of the regular files under `root`, all levels down, without following symbolic
// links; `use` holds the last survey and is replaced by this one. Throws error 57 when the
// host cannot read a directory.
uint64_t SurveyDrive(const std::string& root, DriveUse& use);

}  // namespace pc::dos
