#pragma once
// Streams: byte sources and sinks with a sticky error status, as the classic framework has them.
// Reads past the end or on a failed stream set Status and fill the buffer with zeros.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos/Heap.h"
#include "objects/Object.h"

namespace objects {

enum StreamStatus : int {
  stOk = 0,
  stError = -1,       // access error
  stInitError = -2,   // the stream could not be opened
  stReadError = -3,   // read beyond the end of the stream
  stWriteError = -4,  // the stream cannot grow
  stGetError = -5,    // get of an unregistered object type
  stPutError = -6,    // put of an unregistered object type
};

class Stream {
 public:
  virtual ~Stream() = default;

  int Status = stOk;
  int ErrorInfo = 0;

  virtual void Read(void* buffer, std::size_t count) = 0;
  virtual void Write(const void* buffer, std::size_t count) = 0;
  [[nodiscard]] virtual std::int64_t GetPos() = 0;
  [[nodiscard]] virtual std::int64_t GetSize() = 0;
  virtual void Seek(std::int64_t pos) = 0;
  virtual void Truncate() {}
  virtual void Flush() {}

  // Records the first error; later errors do not overwrite it until Reset.
  virtual void Error(int code, int info);
  void Reset() {
    Status = stOk;
    ErrorInfo = 0;
  }

  // Counted strings: a length byte, then the characters. Length 0 reads as null; so does a
  // string that cannot be read whole or cannot be allocated.
  [[nodiscard]] dos::HeapString ReadStr();
  void WriteStr(const unsigned char* s);
  // The same layout as a short string (empty on a read error); Text is cut to 255 bytes.
  [[nodiscard]] std::string ReadString();
  void WriteString(std::string_view text);

  // Little-endian integers.
  [[nodiscard]] std::uint8_t ReadU8();
  [[nodiscard]] std::uint16_t ReadU16();
  [[nodiscard]] std::uint32_t ReadU32();
  [[nodiscard]] std::int16_t ReadI16();
  void WriteU8(std::uint8_t v);
  void WriteU16(std::uint16_t v);
  void WriteU32(std::uint32_t v);
  void WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }
  void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }

  // Copies Count bytes from Source at its position to this stream; errors of either side
  // end the copy and are recorded on the stream where they happened.
  void CopyFrom(Stream& source, std::int64_t count);

  // Objects (see objects/StreamRegistry.h). Put writes 0 for null, otherwise the registered
  // type number of Obj's class and then its fields; an unregistered class gives stPutError
  // (ErrorInfo 0) and writes nothing.
  void Put(const Object* obj);
  // Reads a type number and loads the object through its registered loader. Null, with no
  // error, for number 0. Null, and the stream failed, when the number is not registered
  // (stGetError, ErrorInfo the number), when the loader fails (its error, or stGetError),
  // when the object is not a T (stGetError), or when objects are nested more than
  // MaxGetNesting deep (stGetError), which keeps hostile data from exhausting the stack.
  template <class T = Object>
  [[nodiscard]] std::unique_ptr<T> Get() {
    std::unique_ptr<Object> obj = GetObject();
    if (!obj) return nullptr;
    T* typed = dynamic_cast<T*>(obj.get());
    if (!typed) {
      Error(stGetError, 0);
      return nullptr;
    }
    obj.release();
    return std::unique_ptr<T>(typed);
  }

  static constexpr int MaxGetNesting = 32;

 private:
  std::unique_ptr<Object> GetObject();
  int getNesting_ = 0;
};

}  // namespace objects
