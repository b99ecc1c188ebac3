// An AppleSingle or AppleDouble file, and what it gives another file.
#include <cstdint>

#include "converter/containers/byte_reader.h"
#include "converter/containers/apple_single.h"
#include "fuzz/support/container_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace qc = queldar::containers;
    const std::span<const uint8_t> input(data, size);
    try {
        (void)qc::SniffAppleSingle(input);
        const qc::Listing listing = qc::ReadAppleSingle(fuzz::Unowned(data, size));
        fuzz::CheckListing(listing, input);
        qc::Member other;
        qc::ApplyAppleDouble(listing.members.at(0), other);
        fuzz::CheckListing(qc::Listing{{other}, {}}, input);
    } catch (const qc::ContainerError&) {
        // A clear error is an answer too.
    }
    return 0;
}
