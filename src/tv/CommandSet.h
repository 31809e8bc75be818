#pragma once
// A set of command numbers. Only commands 0 to 255 can be members; the framework treats every
// command from 256 up as always enabled, so those never need to be in a set.
#include <array>
#include <cstdint>
#include <initializer_list>

namespace tv {

class CommandSet {
 public:
  // The empty set.
  CommandSet() = default;
  CommandSet(std::initializer_list<std::uint16_t> commands);

  // The set of every command 0 to 255.
  [[nodiscard]] static CommandSet All();

  // False for commands from 256 up.
  [[nodiscard]] bool Has(std::uint16_t command) const;
  // Commands from 256 up are ignored by Enable and Disable.
  void Enable(std::uint16_t command);
  void Disable(std::uint16_t command);
  void Enable(const CommandSet& other);
  void Disable(const CommandSet& other);

  CommandSet& operator+=(const CommandSet& other);
  CommandSet& operator-=(const CommandSet& other);
  CommandSet& operator&=(const CommandSet& other);
  friend CommandSet operator+(CommandSet l, const CommandSet& r) { return l += r; }
  friend CommandSet operator-(CommandSet l, const CommandSet& r) { return l -= r; }
  friend CommandSet operator&(CommandSet l, const CommandSet& r) { return l &= r; }
  friend bool operator==(const CommandSet&, const CommandSet&) = default;

 private:
  std::array<std::uint32_t, 8> bits_{};
};

}  // namespace tv
