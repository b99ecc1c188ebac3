// A DiskCopy 4.2 image: its sectors lie inside it.
#include <cstdint>

#include "converter/containers/byte_reader.h"
#include "converter/containers/disk_copy.h"
#include "fuzz/support/container_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace qc = queldar::containers;
    const std::span<const uint8_t> input(data, size);
    try {
        (void)qc::SniffDiskCopy(input, size);
        const qc::DiskCopyImage image = qc::ReadDiskCopy(fuzz::Unowned(data, size));
        FUZZ_CHECK(image.sectors.bytes.data() >= data &&
                       image.sectors.bytes.data() + image.sectors.bytes.size() <= data + size,
                   "the sectors lie outside the image");
    } catch (const qc::ContainerError&) {
        // A clear error is an answer too.
    }
    return 0;
}
