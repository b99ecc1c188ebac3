// The one way a failure travels on this PC: a numbered run-time error (1 .. 255), as the
// environment of a DOS program raises it. Whoever can handle it catches it; nobody returns it.
#pragma once

#include <stdexcept>
#include <string>

namespace pc {

// The run-time error numbers of the PC's environment: its own and the critical disk errors.
// A program numbers its own errors from 100 on.
enum RunTimeError : int {
    kIllegalFunctionCall = 5,
    kOutOfMemory = 7,
    kSubscriptOutOfRange = 9,
    kDivisionByZero = 11,
    kDeviceFault = 25,
    kInternalError = 51,
    kFileNotFound = 53,
    kDeviceIoError = 57,
    kDiskFull = 61,
    kBadFileName = 64,
    kDeviceUnavailable = 68,
    kPermissionDenied = 70,  // write-protected
    kDiskNotReady = 71,
    kDiskMediaError = 72,
    kPathFileAccessError = 75,
    kPathNotFound = 76,
};

class NumberedError : public std::runtime_error {
public:
    explicit NumberedError(int number, char drive = 0)
        : std::runtime_error("run-time error " + std::to_string(number)),
          number_(number),
          drive_(drive) {}
    int number() const { return number_; }
    // The letter of the drive a critical disk error was met on, 0 when none is known.
    char drive() const { return drive_; }

private:
    int number_;
    char drive_;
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
