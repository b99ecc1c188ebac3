// The number of the run-time error that an action raises, 0 when it raises none.
#pragma once

#include <functional>

#include "pc/errors.h"

namespace test_support {

inline int ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const pc::NumberedError& error) {
        return error.number();
    }
    return 0;
}

}  // namespace test_support
