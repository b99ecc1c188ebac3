#include "converter/home/program_directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "converter/home/safe_files.h"

namespace queldar::home {
namespace {

constexpr const char* kProgramFiles[] = {"command.com", "zandokh.ovl", "zandokd.ovl"};
constexpr const char* kSamplesName = "SAMPLES";
constexpr unsigned kProgramMode = 0755;
constexpr unsigned kDataMode = 0644;

struct SourceFile {
    std::string path;
    std::string name;
};

// The sample pictures: the regular files of the samples directory, in name order.
std::vector<SourceFile> SampleFiles(const std::string& samples) {
    std::vector<SourceFile> files;
    DIR* directory = opendir(samples.c_str());
    if (!directory) {
        throw ProgramDirectoryError("cannot read the samples in " + samples + ": " +
                                    std::strerror(errno));
    }
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        struct stat status;
        const std::string path = samples + "/" + name;
        if (name[0] != '.' && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            files.push_back({path, name});
    }
    closedir(directory);
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
    return files;
}

// One line per installed file (name, size, modification time) after the version: a new
// install changes it even where the version number stays.
std::string Stamp(const InstalledFiles& installed, const std::vector<SourceFile>& files) {
    std::string stamp = "queldar " + installed.version + "\n";
    for (const SourceFile& file : files) {
        struct stat status;
        if (stat(file.path.c_str(), &status) != 0) {
            throw ProgramDirectoryError("cannot read " + file.path + ": " + std::strerror(errno));
        }
        stamp += file.name + " " + std::to_string(status.st_size) + " " +
                 std::to_string(status.st_mtim.tv_sec) + "." +
                 std::to_string(status.st_mtim.tv_nsec) + "\n";
    }
    return stamp;
}

}  // namespace

Outcome MakeProgramDirectory(const InstalledFiles& installed, const std::string& directory) {
    std::vector<SourceFile> programs;
    for (const char* name : kProgramFiles)
        programs.push_back({installed.programs + "/" + name, name});
    const std::vector<SourceFile> samples = SampleFiles(installed.samples);
    std::vector<SourceFile> all = programs;
    all.insert(all.end(), samples.begin(), samples.end());
    const std::string stamp = Stamp(installed, all);

    struct stat status;
    const bool existed = stat(directory.c_str(), &status) == 0;
    if (!existed) MakeDirectories(directory);
    const DirectoryHandle home(directory);

    const std::string old_stamp = ReadFrom(home, kStampName);
    // A save that was cut short can leave the hard-disk encoder renamed: a missing program file
    // is copied again even when the stamp is current.
    const bool complete = std::all_of(programs.begin(), programs.end(), [&](const SourceFile& f) {
        return IsRegularFile(home, f.name);
    });
    if (old_stamp == stamp && complete) return Outcome::Unchanged;

    for (const SourceFile& program : programs)
        CopyInto(program.path, home, program.name, kProgramMode);
    const DirectoryHandle samples_directory(home, kSamplesName);
    for (const SourceFile& sample : samples)
        CopyInto(sample.path, samples_directory, sample.name, kDataMode);
    // Last, so that an interrupted copy is done again on the next start.
    WriteInto(home, kStampName, stamp, kDataMode);
    return existed && !old_stamp.empty() ? Outcome::Refreshed : Outcome::Made;
}

}  // namespace queldar::home
