#include "converter/containers/resource_fork.h"

#include "converter/containers/byte_reader.h"

namespace queldar::containers {
namespace {

constexpr uint64_t kLongestResourceName = 255;
constexpr uint64_t kTypeEntryBytes = 8;
constexpr uint64_t kReferenceBytes = 12;
constexpr uint16_t kNoName = 0xFFFF;

}  // namespace

std::vector<Resource> ResourcesOfType(std::span<const uint8_t> fork_bytes, uint32_t type) {
    const ByteReader fork(fork_bytes, "the resource fork");
    // The header: where the data and the map are, and how long each is.
    const uint32_t data_at = fork.Be32(0);
    const uint32_t map_at = fork.Be32(4);
    const uint32_t data_length = fork.Be32(8);
    const uint32_t map_length = fork.Be32(12);
    const ByteReader data = fork.Sub(data_at, data_length, "the resource fork's data");
    const ByteReader map = fork.Sub(map_at, map_length, "the resource fork's map");
    // The map: a copy of the header and two words the Resource Manager uses, then the offsets
    // of the type list and of the name list from the map's start.
    const uint16_t types_at = map.Be16(24);
    const uint16_t names_at = map.Be16(26);
    // The type list: the count of types less one, then one entry per type.
    const unsigned type_count = (map.Be16(types_at) + 1u) & 0xFFFF;
    std::vector<Resource> found;
    for (unsigned t = 0; t < type_count; ++t) {
        const uint64_t entry = uint64_t{types_at} + 2 + t * kTypeEntryBytes;
        if (map.Be32(entry) != type) continue;
        const unsigned count = map.Be16(entry + 4) + 1u;
        // Reference lists are found from the type list's start.
        const uint64_t references = uint64_t{types_at} + map.Be16(entry + 6);
        for (unsigned r = 0; r < count; ++r) {
            const uint64_t reference = references + r * kReferenceBytes;
            Resource resource;
            resource.id = static_cast<int16_t>(map.Be16(reference));
            const uint16_t name_at = map.Be16(reference + 2);
            if (name_at != kNoName)
                resource.name =
                    map.PascalString(uint64_t{names_at} + name_at, kLongestResourceName);
            // The attributes byte, then three bytes of the data's offset from the data's start;
            // there the data's length comes first.
            const uint32_t at = map.Be32(reference + 4) & 0x00FFFFFF;
            resource.data = data.Span(uint64_t{at} + 4, data.Be32(at));
            found.push_back(std::move(resource));
            // Type entries that repeat one list could make a small map name billions.
            if (found.size() > map_length / kReferenceBytes)
                throw ContainerError("the resource fork's map lists more resources than it holds");
        }
    }
    return found;
}

}  // namespace queldar::containers
