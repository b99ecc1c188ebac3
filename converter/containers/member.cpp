#include "converter/containers/member.h"

#include <algorithm>

namespace queldar::containers {

SharedBytes SharedBytes::Owning(std::vector<uint8_t> buffer) {
    auto owner = std::make_shared<const std::vector<uint8_t>>(std::move(buffer));
    return {std::span<const uint8_t>(*owner), owner};
}

SharedBytes SharedBytes::Sub(uint64_t at, uint64_t length) const {
    return {bytes.subspan(static_cast<size_t>(at), static_cast<size_t>(length)), keep};
}

Fork Fork::Whole(SharedBytes bytes) {
    Fork fork;
    fork.size = bytes.bytes.size();
    if (fork.size > 0) fork.pieces.push_back(std::move(bytes));
    return fork;
}

SharedBytes Fork::Joined() const {
    if (pieces.size() == 1) return pieces.front();
    std::vector<uint8_t> joined;
    joined.reserve(static_cast<size_t>(size));
    for (const SharedBytes& piece : pieces)
        joined.insert(joined.end(), piece.bytes.begin(), piece.bytes.end());
    return SharedBytes::Owning(std::move(joined));
}

SharedBytes Fork::Head(uint64_t count) const {
    if (pieces.empty()) return {};
    if (pieces.front().bytes.size() >= count || pieces.size() == 1)
        return pieces.front().Sub(0, std::min<uint64_t>(count, pieces.front().bytes.size()));
    std::vector<uint8_t> head;
    for (const SharedBytes& piece : pieces) {
        const uint64_t take = std::min<uint64_t>(count - head.size(), piece.bytes.size());
        head.insert(head.end(), piece.bytes.begin(), piece.bytes.begin() + static_cast<long>(take));
        if (head.size() == count) break;
    }
    return SharedBytes::Owning(std::move(head));
}

void SetPathInArchive(Member& member, std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = slash + 1;
    }
    if (parts.empty()) return;
    member.name = parts.back();
    parts.pop_back();
    member.folders = std::move(parts);
}

}  // namespace queldar::containers
