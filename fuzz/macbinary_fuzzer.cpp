// A MacBinary file: sniffed, then read whatever the sniff said.
#include <cstdint>

#include "converter/containers/byte_reader.h"
#include "converter/containers/macbinary.h"
#include "fuzz/support/container_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace qc = queldar::containers;
    const std::span<const uint8_t> input(data, size);
    try {
        (void)qc::SniffMacBinary(input, size);
        fuzz::CheckListing(qc::ReadMacBinary(fuzz::Unowned(data, size)), input);
    } catch (const qc::ContainerError&) {
        // A clear error is an answer too.
    }
    return 0;
}
