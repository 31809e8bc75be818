/*
 * Turns one "Key=Value" line into a single heap block and reads its value back as a truth value or
 * a small number. Init writes the two length bytes and the characters straight after the object,
 * and both readers and operator delete rely on those lengths.
 */
#include "book/SettingsItem.h"

#include <algorithm>
#include <cstring>

#include "book/TextUtils.h"

namespace book {

std::unique_ptr<SettingsItem> SettingsItem::Init(std::string_view line) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return nullptr;
  if (dos::LowMemory()) return nullptr;
  std::string key = TrimSpaces(std::string(line.substr(0, eq)));
  std::string value = TrimSpaces(std::string(line.substr(eq + 1)));
  if (key.empty()) return nullptr;
  // The cut to 255 lets each length fit in its single byte.
  const std::size_t k = std::min<std::size_t>(key.size(), 255);
  const std::size_t v = std::min<std::size_t>(value.size(), 255);
  void* block = dos::HeapAlloc(sizeof(SettingsItem) + 2 + k + v);
  if (!block) return nullptr;
  std::unique_ptr<SettingsItem> item(new (block) SettingsItem());
  // The lengths must be written before the item can be deleted, as its block size is worked out
  // from them.
  auto* lengths = reinterpret_cast<unsigned char*>(item.get() + 1);
  lengths[0] = static_cast<unsigned char>(k);
  lengths[1] = static_cast<unsigned char>(v);
  std::memcpy(lengths + 2, key.data(), k);
  std::memcpy(lengths + 2 + k, value.data(), v);
  return item;
}

void SettingsItem::operator delete(SettingsItem* item, std::destroying_delete_t) {
  // Taken before the destructor runs, since the size is read through the object.
  const std::size_t bytes = item->BlockBytes();
  item->~SettingsItem();
  dos::HeapFree(item, bytes);
}

bool SettingsItem::AsBool() const {
  std::string v = UpperCase(GetValue());
  return v == "T" || v == "TRUE" || v == "ON";
}

std::uint8_t SettingsItem::AsByte() const {
  std::string_view v = Value();
  std::size_t i = 0;
  while (i < v.size() && v[i] == ' ') ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  bool hex = i < v.size() && v[i] == '$';
  if (hex) ++i;
  if (i == v.size()) return 0;
  // Any number above 255 gives 0, so the sum can stop growing there without overflowing.
  unsigned number = 0;
  for (; i < v.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(v[i]);
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return 0;
    }
    // For "$1F" the sum goes 1, then 1 * 16 + 15 = 31.
    number = number * (hex ? 16 : 10) + digit;
    if (number > 255) number = 256;
  }
  // "-0" passes as 0, while "-5" and "256" both give 0 here.
  if (number > 255 || (negative && number != 0)) return 0;
  return static_cast<std::uint8_t>(number);
}

}  // namespace book
