#pragma once
// One key and value line of a settings file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos/Heap.h"
#include "objects/Collection.h"

namespace book {

class SettingsItem : public objects::Object {
 public:
  // The item of a trimmed line "Key=Value": split at the first "=", both sides trimmed of
  // spaces, letter case kept. None when the line has no "=", the key is empty or memory is low.
  [[nodiscard]] static std::unique_ptr<SettingsItem> Init(std::string_view line);
  ~SettingsItem() override;

  // The key as read; never empty.
  [[nodiscard]] std::string_view Key() const { return dos::StrView(key_); }
  // The value text; empty when the line had no value.
  [[nodiscard]] std::string GetValue() const { return std::string(dos::StrView(value_)); }

  // True exactly when the value is "T", "TRUE" or "ON" in any letter case.
  [[nodiscard]] bool AsBool() const;
  // The value as a number 0..255: an optional sign, then decimal digits or "$" and hex digits.
  // Anything else, and a number outside 0..255, gives 0.
  [[nodiscard]] std::uint8_t AsByte() const;

 private:
  SettingsItem() = default;
  dos::HeapString key_ = nullptr;
  dos::HeapString value_ = nullptr;  // null for an empty value
};

}  // namespace book
