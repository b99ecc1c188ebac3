#include "bench/encoder_timing.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "bench/decode_check.h"
#include "bench/reference_coder.h"
#include "bench/timed_process.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// The name the converter gives the encoder for its run.
constexpr const char* kRunnableName = "zandokh.exe";
constexpr const char* kGiflibOutput = "giflib.gif";

bool WriteRaw(const fs::path& path, const Pixels& pixels) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pixels.indices.data()),
              static_cast<std::streamsize>(pixels.indices.size()));
    return static_cast<bool>(out);
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Failure(const char* who, const TimedRun& run) {
    if (!run.started) return std::string(who) + ": " + run.errors;
    std::string text = std::string(who) + " ended with status " + std::to_string(run.status);
    if (!run.errors.empty()) text += ": " + run.errors;
    return text;
}

class EncoderRuns {
public:
    EncoderRuns(const EncoderPrograms& programs, const Pixels& pixels, const fs::path& work)
        : programs_(programs), pixels_(pixels), work_(work) {}

    // One run of each; false (and `problem` set) when one of them failed.
    bool RunBoth(std::string& problem) {
        // Both write new files, as in a save, where the converter first removes the stale
        // temp.lzw: emptying an existing file costs the file system more than making one.
        std::error_code ignored;
        fs::remove(work_ / "temp.lzw", ignored);
        fs::remove(work_ / kGiflibOutput, ignored);
        // The encoder's PC: drive C is its directory, which is also the current one.
        const TimedRun zandokh =
            RunTimed(work_ / kRunnableName, {}, work_, {{"PC_DRIVE_C", work_.string()}});
        if (!zandokh.started || zandokh.status != 0) {
            problem = Failure("zandokh", zandokh);
            return false;
        }
        const TimedRun giflib = RunTimed(programs_.giflib_encoder,
                                         {"temp.raw", std::to_string(pixels_.width),
                                          std::to_string(pixels_.height), kGiflibOutput},
                                         work_, {});
        if (!giflib.started || giflib.status != 0) {
            problem = Failure("giflib_encoder", giflib);
            return false;
        }
        zandokh_seconds_.push_back(zandokh.seconds);
        giflib_seconds_.push_back(giflib.seconds);
        return true;
    }

    void ForgetTimes() {
        zandokh_seconds_.clear();
        giflib_seconds_.clear();
    }
    const std::vector<double>& zandokh_seconds() const { return zandokh_seconds_; }
    const std::vector<double>& giflib_seconds() const { return giflib_seconds_; }

private:
    const EncoderPrograms& programs_;
    const Pixels& pixels_;
    fs::path work_;
    std::vector<double> zandokh_seconds_;
    std::vector<double> giflib_seconds_;
};

}  // namespace

EncoderFigures TimeEncoders(const EncoderPrograms& programs, const std::string& data_set,
                            const Pixels& pixels, int runs, const fs::path& work) {
    EncoderFigures figures;
    figures.data_set = data_set;
    figures.input_bytes = pixels.indices.size();
    std::error_code error;
    fs::copy_file(programs.zandokh, work / kRunnableName, fs::copy_options::overwrite_existing,
                  error);
    if (error) {
        figures.problem = "cannot copy the encoder: " + error.message();
        return figures;
    }
    if (!WriteRaw(work / "temp.raw", pixels)) {
        figures.problem = "cannot write temp.raw";
        return figures;
    }

    EncoderRuns encoders(programs, pixels, work);
    if (!encoders.RunBoth(figures.problem)) return figures;  // warms the caches, not timed
    encoders.ForgetTimes();
    for (int i = 0; i < runs; ++i)
        if (!encoders.RunBoth(figures.problem)) return figures;
    figures.runs = runs;
    figures.zandokh_seconds = MedianSeconds(encoders.zandokh_seconds());
    figures.giflib_seconds = MedianSeconds(encoders.giflib_seconds());
    figures.zandokh_output_bytes = fs::file_size(work / "temp.lzw", error);
    figures.giflib_output_bytes = fs::file_size(work / kGiflibOutput, error);

    std::string problem;
    if (ReadBytes(work / "temp.lzw") != ReferenceCodeStream(pixels.indices)) {
        figures.problem = "temp.lzw is not the reference coder's code stream byte for byte";
    } else if (!CodeStreamDecodesTo(work / "temp.lzw", pixels, problem)) {
        figures.problem = "temp.lzw: " + problem;
    } else if (!GifDecodesTo(work / kGiflibOutput, pixels, problem)) {
        figures.problem = "giflib's GIF: " + problem;
    }
    for (const char* name : {"temp.raw", "temp.lzw", kGiflibOutput}) fs::remove(work / name, error);
    return figures;
}

}  // namespace bench
