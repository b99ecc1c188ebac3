// The last step of a conversion: its written outputs take their names, all of them or none, and
// only once their data are on the disk, so that a power cut never leaves a name over an empty
// file. One picture alone is synced with fdatasync. In a batch, pictures that the workers
// finish wait in one group, and one sync of the file system (syncfs) serves the whole group
// before its names are given: while one worker syncs and names, the others go on converting,
// and the next group gathers meanwhile. Safe to call from every worker.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "converter/cli/output_file.h"

namespace queldar::cli {

class Reporter;

// A picture's written outputs, named together.
using WrittenOutputs = std::vector<std::unique_ptr<PendingOutput>>;

// Names every output, or none: a failure on any one undoes the others. Returns the path that
// failed and why, or two empty texts.
std::pair<std::string, std::string> NameTogether(WrittenOutputs& outputs, Replace replace);

class NamingGroup {
public:
    NamingGroup(Replace replace, Reporter& reporter) : replace_(replace), reporter_(reporter) {}

    // Hands over a picture whose outputs are written; it is named, and reported as converted
    // or failed, by this worker or another one.
    void Add(WrittenOutputs outputs);
    // Names whatever still waits; every worker calls it when it has no more pictures.
    void Flush();

private:
    void SyncAndName(std::vector<WrittenOutputs>& group);

    const Replace replace_;
    Reporter& reporter_;
    std::mutex mutex_;
    std::condition_variable named_;
    std::vector<WrittenOutputs> waiting_;
    bool syncing_ = false;
};

}  // namespace queldar::cli
