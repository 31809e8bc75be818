#pragma once
// The CRC-16 of LZH archives (polynomial 0xA001, reflected, initial value 0), which every
// member header holds for its data.
#include <cstddef>
#include <cstdint>

namespace lha {

// The CRC of Size bytes at Data, continued from Crc (0 for the first block).
[[nodiscard]] std::uint16_t Crc16(std::uint16_t crc, const unsigned char* data, std::size_t size);

}  // namespace lha
