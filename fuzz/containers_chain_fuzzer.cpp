// Any file through the whole chain: sniffed, opened, members sniffed again to the depth limit,
// with a small limit on what a member may unpack to.
#include <cstdint>

#include "converter/containers/chain.h"
#include "fuzz/support/container_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace qc = queldar::containers;
    qc::ChainOptions options;
    options.largest_member_bytes = 1 << 20;
    const qc::Opened opened = qc::OpenChain(fuzz::Unowned(data, size), "input", options);
    const std::span<const uint8_t> input(data, size);
    for (const qc::FoundFile& file : opened.files) {
        fuzz::CheckFork(file.member.data, input);
        FUZZ_CHECK(file.path.size() <= 64, "a path deeper than any nesting allows");
    }
    FUZZ_CHECK(!opened.failed || opened.files.empty() || !opened.problems.empty(),
               "a failed file without a word");
    return 0;
}
