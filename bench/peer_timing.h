// The programs that QUELDAR's conversions are measured against, on the same picture and in
// the same run: netpbm's pipelines and ImageMagick, each checked by decoding what it wrote.
// Each is a case to time beside QUELDAR's own (TimeSideBySide).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bench/run_series.h"

namespace bench {

struct Peers {
    std::filesystem::path macptopbm, pamscale, pamtogif, imagemagick;
    std::string missing;  // the peers not found, for a note; "" when all are there
};

// netpbm's programs from PATH; ImageMagick's convert from /usr/bin, where its package puts it
// (a convert earlier in PATH may be something else).
Peers FindPeers();
bool HasNetpbm(const Peers& peers);

// macptopbm | pamscale -linear 0.5 | pamtogif: the picture at half size, as view V shows it.
TimedCase NetpbmHalf(const Peers& peers, const std::filesystem::path& picture,
                     const std::filesystem::path& work);
// The same pipeline once per picture, one after another.
TimedCase NetpbmEach(const Peers& peers, const std::vector<std::filesystem::path>& pictures,
                     const std::filesystem::path& work);
// The shell command that runs the half-size pipeline once for every .MAC file of the current
// directory, `parallelism` at a time (xargs -P), each into `output`/NAME.gif.
std::string NetpbmParallelScript(const Peers& peers, int parallelism,
                                 const std::filesystem::path& output);

// macptopbm | pamtogif: the whole picture.
TimedCase NetpbmFull(const Peers& peers, const std::filesystem::path& picture,
                     const std::filesystem::path& work);
// pamscale -linear 0.5 of the picture already made a PBM file (`bitmap`): the reduction to
// grey levels that view V draws, as a whole process. Makes `bitmap` first.
TimedCase NetpbmReduction(const Peers& peers, const std::filesystem::path& picture,
                          const std::filesystem::path& bitmap, const std::filesystem::path& work);
// convert -scale 50% -colors 5: half size in five greys.
TimedCase ImageMagickHalf(const Peers& peers, const std::filesystem::path& picture,
                          const std::filesystem::path& work);

}  // namespace bench
