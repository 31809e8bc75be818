/*
 * Builds counted strings, integers, copies and stored objects on a stream's virtual Read and
 * Write. Failure travels through Status, not return values: the string and object readers test it
 * between steps, while the integer readers return what Read left in the buffer, so their callers
 * must test it. Put and GetObject look up a type number's registered function, which works on this
 * same stream and may call back for nested objects.
 */
#include "objects/Stream.h"

#include <algorithm>

#include "objects/StreamRegistry.h"

namespace objects {

void Stream::Error(int code, int info) {
  if (Status != stOk) return;
  Status = code;
  ErrorInfo = info;
}

dos::HeapString Stream::ReadStr() {
  std::uint8_t length = ReadU8();
  if (Status != stOk || length == 0) return nullptr;
  char text[255];
  Read(text, length);
  if (Status != stOk) return nullptr;
  return dos::NewStr(std::string_view(text, length));
}

void Stream::WriteStr(const unsigned char* s) {
  if (!s) {
    WriteU8(0);
    return;
  }
  // The length byte at s[0] goes out with the characters, so a length of 2 writes 3 bytes.
  Write(s, static_cast<std::size_t>(s[0]) + 1);
}

std::string Stream::ReadString() {
  std::uint8_t length = ReadU8();
  if (Status != stOk || length == 0) return {};
  std::string text(length, '\0');
  Read(text.data(), length);
  if (Status != stOk) return {};
  return text;
}

void Stream::WriteString(std::string_view text) {
  // Cut before the length is narrowed: 300 characters would otherwise store length 44.
  text = text.substr(0, std::min<std::size_t>(text.size(), 255));
  WriteU8(static_cast<std::uint8_t>(text.size()));
  Write(text.data(), text.size());
}

std::uint8_t Stream::ReadU8() {
  std::uint8_t v = 0;
  Read(&v, 1);
  return v;
}

std::uint16_t Stream::ReadU16() {
  std::uint8_t b[2];
  Read(b, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t Stream::ReadU32() {
  std::uint8_t b[4];
  Read(b, 4);
  // Widened before shifting, since a top byte of 0x80 or more would overflow a signed int.
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::int16_t Stream::ReadI16() {
  return static_cast<std::int16_t>(ReadU16());
}

void Stream::WriteU8(std::uint8_t v) {
  Write(&v, 1);
}

void Stream::WriteU16(std::uint16_t v) {
  std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  Write(b, 2);
}

void Stream::WriteU32(std::uint32_t v) {
  std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                       static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  Write(b, 4);
}

void Stream::CopyFrom(Stream& source, std::int64_t count) {
  unsigned char chunk[4096];
  while (count > 0 && Status == stOk && source.Status == stOk) {
    std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(count, sizeof chunk));
    source.Read(chunk, n);
    // Drops the whole chunk, so the zeros of a failed read are not copied.
    if (source.Status != stOk) break;
    Write(chunk, n);
    count -= static_cast<std::int64_t>(n);
  }
}

void Stream::Put(const Object* obj) {
  if (Status != stOk) return;
  if (!obj) {
    WriteU16(0);
    return;
  }
  const StreamType* type = FindStorer(typeid(*obj));
  if (!type) {
    Error(stPutError, 0);
    return;
  }
  WriteU16(type->Id);
  type->Store(*obj, *this);
}

std::unique_ptr<Object> Stream::GetObject() {
  std::uint16_t id = ReadU16();
  if (Status != stOk || id == 0) return nullptr;
  LoadFunction load = FindLoader(id);
  // Nested loads re-enter here; with 32 loaders running, the next object is refused.
  if (!load || getNesting_ >= MaxGetNesting) {
    Error(stGetError, id);
    return nullptr;
  }
  ++getNesting_;
  std::unique_ptr<Object> obj = load(*this);
  --getNesting_;
  if (Status != stOk) return nullptr;
  // A null from the loader becomes an error, which sets it apart from a stored null.
  if (!obj) Error(stGetError, id);
  return obj;
}

}  // namespace objects
