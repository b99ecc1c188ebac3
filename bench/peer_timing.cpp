#include "bench/peer_timing.h"

#include <unistd.h>

#include <algorithm>

#include "bench/decode_check.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int kHalfWidth = 288, kHalfHeight = 360;
constexpr int kFullWidth = 576, kFullHeight = 720;

RunCheck GifCheck(const std::string& who, const fs::path& gif, int width, int height) {
    const RunCheck ended = EndsWith(0, who);
    return [=](const TimedRun& run) -> std::string {
        if (std::string problem = ended(run); !problem.empty()) return problem;
        std::string problem;
        if (!GifDecodesWithSize(gif, width, height, problem)) return who + "'s GIF: " + problem;
        return "";
    };
}

std::vector<Command> HalfPipeline(const Peers& peers, const fs::path& picture) {
    return {{peers.macptopbm, {picture.string()}},
            {peers.pamscale, {"-linear", "0.5"}},
            {peers.pamtogif, {}}};
}

}  // namespace

Peers FindPeers() {
    Peers peers;
    peers.macptopbm = FindProgram("macptopbm");
    peers.pamscale = FindProgram("pamscale");
    peers.pamtogif = FindProgram("pamtogif");
    if (access("/usr/bin/convert", X_OK) == 0) peers.imagemagick = "/usr/bin/convert";
    if (!HasNetpbm(peers)) peers.missing += "netpbm (macptopbm, pamscale, pamtogif) ";
    if (peers.imagemagick.empty()) peers.missing += "ImageMagick (/usr/bin/convert) ";
    return peers;
}

bool HasNetpbm(const Peers& peers) {
    return !peers.macptopbm.empty() && !peers.pamscale.empty() && !peers.pamtogif.empty();
}

TimedCase NetpbmHalf(const Peers& peers, const fs::path& picture, const fs::path& work) {
    const fs::path gif = work / "netpbm-half.gif";
    const std::vector<Command> pipeline = HalfPipeline(peers, picture);
    return {[=] { return RunPipeline(pipeline, work, gif); },
            GifCheck("netpbm", gif, kHalfWidth, kHalfHeight)};
}

TimedCase NetpbmEach(const Peers& peers, const std::vector<fs::path>& pictures,
                     const fs::path& work) {
    const fs::path gif = work / "netpbm-each.gif";
    std::vector<std::vector<Command>> pipelines;
    for (const fs::path& picture : pictures) pipelines.push_back(HalfPipeline(peers, picture));
    const auto all = [=] {
        TimedRun total;
        total.started = true;
        total.status = 0;
        for (const std::vector<Command>& pipeline : pipelines) {
            const TimedRun one = RunPipeline(pipeline, work, gif);
            total.seconds += one.seconds;
            total.peak_resident_kb = std::max(total.peak_resident_kb, one.peak_resident_kb);
            if (!one.started || one.status != 0) return one;
        }
        return total;
    };
    return {all, GifCheck("netpbm", gif, kHalfWidth, kHalfHeight)};
}

std::string NetpbmParallelScript(const Peers& peers, int parallelism, const fs::path& output) {
    const std::string pipeline = peers.macptopbm.string() + " {} | " + peers.pamscale.string() +
                                 " -linear 0.5 | " + peers.pamtogif.string() + " > '" +
                                 output.string() + "/{}.gif'";
    return "ls | grep '\\.MAC$' | xargs -P " + std::to_string(parallelism) + " -I{} sh -c \"" +
           pipeline + "\"";
}

TimedCase NetpbmFull(const Peers& peers, const fs::path& picture, const fs::path& work) {
    const fs::path gif = work / "netpbm-full.gif";
    const std::vector<Command> pipeline = {{peers.macptopbm, {picture.string()}},
                                           {peers.pamtogif, {}}};
    return {[=] { return RunPipeline(pipeline, work, gif); },
            GifCheck("netpbm", gif, kFullWidth, kFullHeight)};
}

TimedCase NetpbmReduction(const Peers& peers, const fs::path& picture, const fs::path& bitmap,
                          const fs::path& work) {
    RunPipeline({{peers.macptopbm, {picture.string()}}}, work, bitmap);
    const fs::path greys = work / "netpbm-half.pgm";
    const std::vector<Command> pipeline = {{peers.pamscale, {"-linear", "0.5", bitmap.string()}}};
    const RunCheck ended = EndsWith(0, "pamscale");
    return {[=] { return RunPipeline(pipeline, work, greys); },
            [=](const TimedRun& run) -> std::string {
                if (std::string problem = ended(run); !problem.empty()) return problem;
                // A binary PGM header, then 288 x 360 grey bytes.
                std::error_code error;
                if (fs::file_size(greys, error) < kHalfWidth * kHalfHeight)
                    return "pamscale wrote less than a 288 x 360 picture";
                return "";
            }};
}

TimedCase ImageMagickHalf(const Peers& peers, const fs::path& picture, const fs::path& work) {
    const fs::path gif = work / "imagemagick.gif";
    const fs::path program = peers.imagemagick;
    return {[=] {
                return RunTimed(program,
                                {picture.string(), "-scale", "50%", "-colors", "5", gif.string()},
                                work, {});
            },
            GifCheck("ImageMagick", gif, kHalfWidth, kHalfHeight)};
}

}  // namespace bench
