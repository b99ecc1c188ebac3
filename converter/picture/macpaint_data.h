// What the loader takes from a MacPaint file: the header is skipped, and the bytes after it
// become FileDataBuffer's contents. Pure functions of the file's bytes, shared by the
// interactive loader and the command line.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace queldar {

constexpr int kMacBinaryPrefixBytes = 128;
constexpr int kMacPaintHeaderBytes = 512;
constexpr int kLongestHeaderBytes = kMacBinaryPrefixBytes + kMacPaintHeaderBytes;

// Whether the first 128 bytes of a file are a MacBinary prefix, which pictures that were
// carried over from a Macintosh have in front of their MacPaint header: byte 0 is 0, byte 1
// (the name's length) 1 .. 63, and bytes 74 and 82 are 0.
bool LooksLikeMacBinary(const std::array<uint8_t, kMacBinaryPrefixBytes>& first_bytes);

// 640 bytes after a MacBinary prefix, 512 without one. `first_bytes` holds the file's first
// bytes (all of them when the file is shorter than 128 bytes).
int32_t HeaderLength(std::span<const uint8_t> first_bytes, uint32_t file_size);

// How many bytes after the header are loaded: all of them, at most FileDataBuffer's 52,000.
int32_t LoadedDataBytes(uint32_t file_size, int32_t header_length);

// The bytes of `file` that loading puts in FileDataBuffer, in front of the zero bytes that
// fill the rest of its 52,000. `file` may stop after the header and the loaded bytes.
std::span<const uint8_t> LoadedData(std::span<const uint8_t> file, uint32_t file_size);

}  // namespace queldar
