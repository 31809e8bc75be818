/*
 * Holds the set as 256 bits in eight 32-bit words, so that the set operators combine whole words
 * while single commands are reached by word and bit.
 */
#include "tv/CommandSet.h"

namespace tv {

CommandSet::CommandSet(std::initializer_list<std::uint16_t> commands) {
  for (std::uint16_t c : commands) Enable(c);
}

CommandSet CommandSet::All() {
  CommandSet s;
  s.bits_.fill(0xFFFFFFFFu);
  return s;
}

bool CommandSet::Has(std::uint16_t command) const {
  // Keeps the index below inside the eight words: 255 >> 5 is 7, the last one.
  if (command > 255) return false;
  // Command 61, for example, is bit 29 of word 1, since 61 >> 5 is 1 and 61 & 31 is 29.
  return (bits_[command >> 5] >> (command & 31)) & 1u;
}

void CommandSet::Enable(std::uint16_t command) {
  if (command <= 255) bits_[command >> 5] |= 1u << (command & 31);
}

void CommandSet::Disable(std::uint16_t command) {
  if (command <= 255) bits_[command >> 5] &= ~(1u << (command & 31));
}

void CommandSet::Enable(const CommandSet& other) {
  *this += other;
}
void CommandSet::Disable(const CommandSet& other) {
  *this -= other;
}

CommandSet& CommandSet::operator+=(const CommandSet& other) {
  for (std::size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other.bits_[i];
  return *this;
}

CommandSet& CommandSet::operator-=(const CommandSet& other) {
  for (std::size_t i = 0; i < bits_.size(); ++i) bits_[i] &= ~other.bits_[i];
  return *this;
}

CommandSet& CommandSet::operator&=(const CommandSet& other) {
  for (std::size_t i = 0; i < bits_.size(); ++i) bits_[i] &= other.bits_[i];
  return *this;
}

}  // namespace tv
