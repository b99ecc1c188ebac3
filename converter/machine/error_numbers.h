// The run-time error numbers, by name, in the converter's own namespace: one list for
// raising, the error handler's messages and the standard texts (pc/errors.h).
#pragma once

#include "pc/errors.h"

namespace queldar {

using enum pc::RunTimeError;

}  // namespace queldar
