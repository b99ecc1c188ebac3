// BinHex text, decoded with a limit on the forks of 1 MiB.
#include <cstdint>

#include "converter/containers/byte_reader.h"
#include "converter/containers/binhex.h"
#include "fuzz/support/container_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace qc = queldar::containers;
    const std::span<const uint8_t> input(data, size);
    try {
        (void)qc::SniffBinHex(input);
        const qc::Listing listing = qc::ReadBinHex(input, 1 << 20);
        FUZZ_CHECK(listing.members.size() == 1, "BinHex gives one file");
        FUZZ_CHECK(listing.members[0].data.size + listing.members[0].resource.size <= 1 << 20,
                   "the forks are larger than the limit");
        fuzz::CheckListing(listing, input);
    } catch (const qc::ContainerError&) {
        // A clear error is an answer too.
    }
    return 0;
}
