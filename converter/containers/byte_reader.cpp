#include "converter/containers/byte_reader.h"

namespace queldar::containers {

std::string ByteReader::PascalString(uint64_t at, unsigned longest) const {
    const unsigned length = U8(at);
    if (length > longest)
        throw ContainerError(std::string(part_) + " has a name of " + std::to_string(length) +
                             " characters, more than " + std::to_string(longest));
    const auto chars = Span(at + 1, length);
    return std::string(chars.begin(), chars.end());
}

void ByteReader::ThrowPastEnd(uint64_t at, uint64_t length) const {
    throw ContainerError(std::string(part_) + " is cut short: it has " +
                         std::to_string(bytes_.size()) + " bytes, and " + std::to_string(length) +
                         " are wanted at " + std::to_string(at));
}

}  // namespace queldar::containers
