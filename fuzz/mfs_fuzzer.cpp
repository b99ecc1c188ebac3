// An MFS volume: every file's forks, chains of blocks followed with a loop check.
#include <cstdint>

#include "converter/containers/byte_reader.h"
#include "converter/containers/mfs.h"
#include "fuzz/support/container_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace qc = queldar::containers;
    const std::span<const uint8_t> input(data, size);
    try {
        (void)qc::SniffMfs(input);
        fuzz::CheckListing(qc::ReadMfs(fuzz::Unowned(data, size)).listing, input);
    } catch (const qc::ContainerError&) {
        // A clear error is an answer too.
    }
    return 0;
}
