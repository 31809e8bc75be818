#pragma once
// Small stream types for the object tests, a leaf with one number and a box of nested
// objects, and helpers for hand-made byte fixtures.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "objects/Stream.h"
#include "objects/StreamRegistry.h"

namespace testobj {

inline constexpr std::uint16_t LeafId = 1001;
inline constexpr std::uint16_t BoxId = 1002;

class Leaf : public objects::Object {
 public:
  explicit Leaf(std::uint16_t value) : Value(value) {}
  static std::unique_ptr<Leaf> Load(objects::Stream& s) {
    return std::make_unique<Leaf>(s.ReadU16());
  }
  void Store(objects::Stream& s) const { s.WriteU16(Value); }
  std::uint16_t Value;
};

// Derives from a registered class without being registered itself.
class DerivedLeaf : public Leaf {
 public:
  using Leaf::Leaf;
};

class Box : public objects::Object {
 public:
  static std::unique_ptr<Box> Load(objects::Stream& s) {
    auto box = std::make_unique<Box>();
    std::uint16_t count = s.ReadU16();
    for (int i = 0; i < count && s.Status == objects::stOk; ++i) box->Items.push_back(s.Get());
    return box;
  }
  void Store(objects::Stream& s) const {
    s.WriteU16(static_cast<std::uint16_t>(Items.size()));
    for (const auto& item : Items) s.Put(item.get());
  }
  std::vector<std::unique_ptr<objects::Object>> Items;
};

using Bytes = std::vector<std::uint8_t>;

inline Bytes Append(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Data with Bytes written over it from Pos on.
inline Bytes Patched(Bytes data, std::size_t pos, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) data.at(pos++) = b;
  return data;
}

inline void RegisterTestTypes() {
  (void)objects::RegisterType<Leaf>(LeafId);
  (void)objects::RegisterType<Box>(BoxId);
}

}  // namespace testobj
