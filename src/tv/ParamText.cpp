/*
 * Expands a small printf-like format with values taken from a raw data record. SetData uses
 * Conversions to learn which record slots hold text pointers, copies those texts and passes
 * everything to SetParams; GetText formats the stored values afresh on each call. Numbers have a
 * slot for every conversion, texts only for %s.
 */
#include "tv/ParamText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tv {

namespace {

// The conversion letters of Format, in order.
std::vector<char> Conversions(std::string_view format) {
  std::vector<char> kinds;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    std::size_t j = i + 1;
    if (j < format.size() && format[j] == '-') ++j;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
    if (j >= format.size()) break;
    // A %% takes no value, so it must not use up a slot of the record.
    if (format[j] != '%') kinds.push_back(format[j]);
    i = j;
  }
  return kinds;
}

}  // namespace

std::string FormatParams(std::string_view format, const std::vector<std::intptr_t>& numbers,
                         const std::vector<std::string>& texts) {
  std::string out;
  std::size_t number = 0, text = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    std::size_t j = i + 1;
    bool left = j < format.size() && format[j] == '-';
    if (left) ++j;
    int width = 0;
    // Stopping once the width reaches 255 keeps the sum from overflowing: it can be 254 * 10 + 9 =
    // 2549 at most.
    while (j < format.size() && format[j] >= '0' && format[j] <= '9' && width < 255)
      width = width * 10 + (format[j++] - '0');
    if (j >= format.size()) break;
    char kind = format[j];
    i = j;
    if (kind == '%') {
      out += '%';
      continue;
    }
    std::intptr_t value = number < numbers.size() ? numbers[number] : 0;
    // Advances for %s too, in step with the record: "%s %d" with numbers {0, 5} and texts {"a"}
    // gives "a 5". Missing values count as 0 or an empty text.
    ++number;
    std::string piece;
    char buf[32];
    switch (kind) {
      case 's':
        if (text < texts.size()) piece = texts[text];
        ++text;
        break;
      case 'd':
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
        piece = buf;
        break;
      case 'x':
        std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(value));
        piece = buf;
        break;
      case 'c':
        piece = std::string(1, static_cast<char>(value));
        break;
      default:
        piece = std::string(1, kind);
        break;
    }
    // The width only pads and never cuts: 7 under "%-3d" becomes "7" and two spaces, while 1234
    // under "%3d" keeps all four digits.
    std::string pad(static_cast<std::size_t>(std::max(0, width - static_cast<int>(piece.size()))),
                    ' ');
    out += left ? piece + pad : pad + piece;
  }
  return out;
}

ParamText::ParamText(const Rect& bounds, std::string_view format, int aParamCount)
    : StaticText(bounds, format), paramCount(aParamCount < 0 ? 0 : aParamCount) {}

std::string ParamText::GetText() const {
  return FormatParams(text, numbers_, texts_);
}

std::size_t ParamText::DataSize() {
  return static_cast<std::size_t>(paramCount) * sizeof(std::intptr_t);
}

void ParamText::SetData(const void* rec) {
  if (!rec) return;
  std::vector<char> kinds = Conversions(text);
  std::vector<std::intptr_t> numbers(static_cast<std::size_t>(paramCount));
  // Copying the bytes puts no alignment demand on the caller's record.
  if (!numbers.empty()) std::memcpy(numbers.data(), rec, DataSize());
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < kinds.size() && i < numbers.size(); ++i) {
    if (kinds[i] != 's') continue;
    const char* s = reinterpret_cast<const char*>(numbers[i]);
    texts.emplace_back(s ? s : "");
    // The pointer is dropped once its text is copied, so nothing kept here refers to the caller's
    // memory.
    numbers[i] = 0;
  }
  SetParams(std::move(numbers), std::move(texts));
}

void ParamText::SetParams(std::vector<std::intptr_t> numbers, std::vector<std::string> texts) {
  numbers_ = std::move(numbers);
  texts_ = std::move(texts);
  DrawView();
}

}  // namespace tv
