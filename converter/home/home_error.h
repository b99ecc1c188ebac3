// The one way making a user's program directory fails: a message naming the file and the cause.
#pragma once

#include <stdexcept>

namespace queldar::home {

class ProgramDirectoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace queldar::home
