// A MacPaint picture file of our own making: the 512-byte MacPaint header (version and 38 fill
// patterns), then the picture packed row by row. Optionally behind a 128-byte MacBinary prefix
// (name, type "PNTG", the data fork's length, dates and a checksum), as pictures carried over
// from a Macintosh arrive on a PC.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace macpaint {

class MonoBitmap;

enum class MacBinaryPrefix { Without, With };

constexpr size_t kMacPaintHeaderBytes = 512;
constexpr size_t kMacBinaryHeaderBytes = 128;

// The 512-byte MacPaint header.
std::vector<uint8_t> MacPaintHeader();

// A MacBinary II header for a data fork of `data_fork_bytes`; `mac_name` is cut to 63
// characters, and an empty one becomes "Untitled".
std::array<uint8_t, kMacBinaryHeaderBytes> MacBinaryHeader(std::string_view mac_name,
                                                           uint32_t data_fork_bytes);

// CRC-16 with the polynomial 0x1021 from 0, as MacBinary II checks its header with.
uint16_t MacBinaryCrc(const uint8_t* bytes, size_t count);

// The whole file. With the prefix, the data fork is padded with zeros to a multiple of 128
// bytes, as MacBinary stores it.
std::vector<uint8_t> MacPaintFile(const MonoBitmap& bitmap, MacBinaryPrefix prefix,
                                  std::string_view mac_name = "Untitled");

// The same from an already packed picture (for damaged or hand-made data).
std::vector<uint8_t> MacPaintFileFromPacked(const std::vector<uint8_t>& packed,
                                            MacBinaryPrefix prefix,
                                            std::string_view mac_name = "Untitled");

// Writes bytes to a file; false with the reason in `problem` when that fails.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& problem);

}  // namespace macpaint
