// The floor of a process start on this machine, and the programs of a save beside it, run in
// turn: a static program that does nothing, the command processor running one command line,
// the encoder program with nothing to read and with an empty picture, and the converter from
// its start to its first key wait.
#pragma once

#include <filesystem>

#include "bench/run_series.h"

namespace bench {

struct StartUpFigures {
    Series static_true;            // int main() { return 0; }, linked statically
    Series command_processor;      // command.com /C DEL NOSUCH.XYZ: no file matches (status 1)
    Series encoder_without_input;  // no temp.raw: it starts, finds nothing and ends
    Series encoder_empty_picture;  // an empty temp.raw: a two-code stream in temp.lzw
    Series converter;              // scripted, the input ending at the first key wait
};

// `programs` is an installed program directory this benchmark may write in; `work` a
// directory of its own.
StartUpFigures TimeProgramStarts(const std::filesystem::path& static_true,
                                 const std::filesystem::path& programs,
                                 const std::filesystem::path& work, int runs);

}  // namespace bench
