/*
 * Reads the stream in blocks and feeds them to one Utf8LineBuilder, which does the wrapping. The
 * tail that Scan leaves moves to the buffer's front, and the next block is read in behind it.
 * Finish comes after the last Scan, as it stores the unended line.
 */
#include "book/Utf8Wrap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "book/Utf8LineBuilder.h"

using namespace containers;

namespace book {

bool WrapUtf8Text(std::uint8_t width, objects::Stream& s, LargeStringCollection& lines,
                  bool* cutShort) {
  if (cutShort) *cutShort = false;
  // At width 0 PutPlain would have room for no byte and loop without advancing.
  if (width == 0) return s.Status == objects::stOk;
  Utf8LineBuilder builder(width, lines);
  const std::int64_t size = s.GetSize();
  std::int64_t read = s.GetPos();
  if (size > read) builder.Expect(static_cast<std::size_t>(size - read));
  // The bytes kept back from the last block stand at the start of the buffer.
  std::array<unsigned char, ReadBlockBytes + MaxWaiting + Slack> buffer{};
  std::size_t kept = 0;
  bool first = true;
  while (s.Status == objects::stOk && read < size) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::int64_t>(size - read, ReadBlockBytes));
    builder.ExpectRest(static_cast<std::size_t>(size - read));
    s.Read(buffer.data() + kept, n);
    // Leaves kept as it was, so the failed block's bytes are dropped.
    if (s.Status != objects::stOk) break;
    read += static_cast<std::int64_t>(n);
    const unsigned char* p = buffer.data();
    const unsigned char* end = p + kept + n;
    if (first && end - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) p += 3;
    first = false;
    // On the last block Scan holds nothing back, so kept becomes 0.
    p = builder.Scan(p, end, read >= size);
    kept = static_cast<std::size_t>(end - p);
    std::memmove(buffer.data(), p, kept);
  }
  // What a failed read left behind still counts.
  if (kept > 0) (void)builder.Scan(buffer.data(), buffer.data() + kept, true);
  builder.Finish();
  builder.Done();
  // A refusal shows only here; the result tells of the stream alone.
  if (cutShort) *cutShort = builder.Refused();
  return s.Status == objects::stOk;
}

}  // namespace book
