// The one way a failure travels on this PC: a numbered run-time error (1 .. 255), as the
// environment of a DOS program raises it. Whoever can handle it catches it; nobody returns it.
#pragma once

#include <stdexcept>
#include <string>

namespace pc {

class NumberedError : public std::runtime_error {
public:
    explicit NumberedError(int number)
        : std::runtime_error("run-time error " + std::to_string(number)), number_(number) {}
    int number() const { return number_; }

private:
    int number_;
};

// The keyboard has no more keys to give (end of standard input, or a headless key list used up).
class EndOfInput : public std::runtime_error {
public:
    EndOfInput() : std::runtime_error("end of keyboard input") {}
};

// The user pressed the break key (Ctrl-C) or the program got a terminating signal.
class BreakRequested : public std::runtime_error {
public:
    explicit BreakRequested(int exit_status)
        : std::runtime_error("break"), exit_status_(exit_status) {}
    int exit_status() const { return exit_status_; }

private:
    int exit_status_;
};

}  // namespace pc
