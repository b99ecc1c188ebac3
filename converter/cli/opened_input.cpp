#include "converter/cli/opened_input.h"

#include <algorithm>

#include "converter/archive/archive_formats.h"
#include "converter/archive/host_file.h"
#include "converter/cli/file_problems.h"

namespace queldar::cli {

std::string InputName(const std::string& path) {
    return path == "-" ? "standard input" : path;
}

std::span<const uint8_t> ReadingBytes(std::span<const uint8_t> data_fork) {
    return data_fork.first(std::min<size_t>(data_fork.size(), kMostBytesRead));
}

containers::PictureCheck ChainPictureCheck(NonPictures non_pictures) {
    return [non_pictures](std::span<const uint8_t> data, bool typed_as_picture) {
        // --any converts what the check refuses only where no type says what the file is.
        const PictureReading reading = ReadPicture(
            ReadingBytes(data), data.size(),
            typed_as_picture ? RecordedType::Picture : RecordedType::Unknown, non_pictures);
        containers::Verdict verdict;
        switch (reading.verdict) {
            case Verdict::Picture:
                verdict.kind = containers::VerdictKind::Picture;
                break;
            case Verdict::MendedPicture:
                verdict.kind = containers::VerdictKind::DamagedPicture;
                for (const std::string& warning : reading.warnings)
                    verdict.reason += (verdict.reason.empty() ? "" : "; ") + warning;
                break;
            case Verdict::NotAPicture:
                verdict.kind = containers::VerdictKind::NotAPicture;
                verdict.reason = reading.reason;
                break;
        }
        return verdict;
    };
}

std::string OpenInput(const std::string& path, OpenedInput& input, NonPictures non_pictures) {
    if (const std::string problem =
            archive::MapHostFile(path, kLargestStandardInput, input.bytes, ProblemOf);
        !problem.empty())
        return problem;
    static const archive::ArchiveFormats archives;
    containers::ChainOptions options;
    options.extra = {&archives};
    options.check = ChainPictureCheck(non_pictures);
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    input.opened =
        containers::OpenChain(input.bytes, name, options, archive::AppleDoubleBeside(path));
    return "";
}

}  // namespace queldar::cli
