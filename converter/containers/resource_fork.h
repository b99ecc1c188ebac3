// The resources of a resource fork: a header of four offsets and lengths, the resources' data,
// and a map that lists each type with its references (id, name, where the data are). Only
// reading, and only what the readers need: the resources of one type with their ids, names and
// data. Every offset and length is checked against the fork.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace queldar::containers {

struct Resource {
    int16_t id = 0;
    std::string name;  // Mac OS Roman; empty when the resource has none
    std::span<const uint8_t> data;
};

// The resources of `type` in `fork`, in the map's order. Throws ContainerError when the fork's
// header or map is damaged; a fork with no resource of that type gives none.
std::vector<Resource> ResourcesOfType(std::span<const uint8_t> fork, uint32_t type);

}  // namespace queldar::containers
