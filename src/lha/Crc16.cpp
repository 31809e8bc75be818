/*
 * Computes the checksum bytewise from a table built at compile time.
 */
#include "lha/Crc16.h"

#include <array>

namespace lha {
namespace {

constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    table[i] = static_cast<std::uint16_t>(crc);
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> table = MakeTable();

}  // namespace

std::uint16_t Crc16(std::uint16_t crc, const unsigned char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    // One lookup replaces eight single-bit steps: from crc 0, the byte 1 picks table[1], 0xC0C1,
    // and the shifted high byte adds nothing.
    crc = static_cast<std::uint16_t>(table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
  }
  return crc;
}

}  // namespace lha
