// The CRC of MacBinary II and BinHex 4.0: CCITT polynomial 0x1021, starting from 0, bits taken
// from the top (the XMODEM variant).
#pragma once

#include <cstdint>
#include <span>

namespace queldar::containers {

uint16_t Crc16Xmodem(std::span<const uint8_t> bytes, uint16_t crc = 0);

}  // namespace queldar::containers
