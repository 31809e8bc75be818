#pragma once
// One key and value line of a settings file.
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "dos/Heap.h"
#include "objects/Collection.h"

namespace book {

class SettingsItem : public objects::Object {
 public:
  // The item of a trimmed line "Key=Value": split at the first "=", both sides trimmed of
  // spaces (each cut to 255 characters), letter case kept. None when the line has no "=", the
  // key is empty or memory is low.
  [[nodiscard]] static std::unique_ptr<SettingsItem> Init(std::string_view line);
  ~SettingsItem() override = default;
  // An item is one heap block: the object, then the lengths of its key and value, then their
  // characters (a book holds two items for each of up to 16,379 chapters). Deleting it gives
  // that block back with its size.
  void operator delete(SettingsItem* item, std::destroying_delete_t);

  // The key as read; never empty.
  [[nodiscard]] std::string_view Key() const { return {Chars(), Lengths()[0]}; }
  // The value text; empty when the line had no value.
  [[nodiscard]] std::string GetValue() const { return std::string(Value()); }

  // True exactly when the value is "T", "TRUE" or "ON" in any letter case.
  [[nodiscard]] bool AsBool() const;
  // The value as a number 0..255: an optional sign, then decimal digits or "$" and hex digits.
  // Anything else, and a number outside 0..255, gives 0.
  [[nodiscard]] std::uint8_t AsByte() const;

 private:
  SettingsItem() = default;
  [[nodiscard]] const unsigned char* Lengths() const {
    return reinterpret_cast<const unsigned char*>(this + 1);
  }
  [[nodiscard]] const char* Chars() const { return reinterpret_cast<const char*>(Lengths() + 2); }
  [[nodiscard]] std::string_view Value() const { return {Chars() + Lengths()[0], Lengths()[1]}; }
  [[nodiscard]] std::size_t BlockBytes() const {
    return sizeof(SettingsItem) + 2 + Lengths()[0] + Lengths()[1];
  }
};

}  // namespace book
