// An HFS volume: the catalog and extents B-trees walked, every file's forks.
#include <cstdint>

#include "converter/containers/byte_reader.h"
#include "converter/containers/hfs.h"
#include "fuzz/support/container_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace qc = queldar::containers;
    const std::span<const uint8_t> input(data, size);
    try {
        (void)qc::SniffHfs(input);
        (void)qc::SniffHfsPlus(input);
        fuzz::CheckListing(qc::ReadHfs(fuzz::Unowned(data, size)).listing, input);
    } catch (const qc::ContainerError&) {
        // A clear error is an answer too.
    }
    return 0;
}
