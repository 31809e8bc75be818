#include "book/Utf8Wrap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "book/LineStore.h"
#include "objects/Utf8Cluster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace containers;

namespace book {

namespace {

constexpr std::size_t kBufferSize = 32768;
// The bytes at the end of a block that wait for the next block: a cluster that starts before
// them is whole within the block.
constexpr std::size_t kKeepBack = objects::MaxClusterLookahead + 4;
// The bytes that can wait: those kept back, and a character before them whose cluster is not
// yet known to end.
constexpr std::size_t kMaxWaiting = kKeepBack + 4;
constexpr unsigned kMaxLineBytes = 255;
// Room after the end of the line and of the read buffer, so that copies and scans can work in
// whole 16-byte groups.
constexpr std::size_t kSlack = 16;
constexpr unsigned kTabStop = 8;

// Printable ASCII: a byte that is one column and one cluster on its own, unless a mark follows.
constexpr bool IsPlain(unsigned char c) {
  return c >= 0x20 && c < 0x7F;
}

// A byte after which a line may be broken.
constexpr bool IsBreak(unsigned char c) {
  return c == ' ' || c == ',';
}

class Utf8LineBuilder {
 public:
  Utf8LineBuilder(unsigned width, LargeStringCollection& lines) : width_(width), store_(lines) {}

  // Takes the bytes from P to End; Last tells that the text ends at End. Returns where it
  // stopped: short of End by the bytes that must wait for the next block, unless Last.
  const unsigned char* Scan(const unsigned char* p, const unsigned char* end, bool last);

  void Finish() {
    if (length_ > 0) EndLine();
    store_.Done();
  }
  [[nodiscard]] bool Refused() const { return store_.Refused(); }

 private:
  // Appends the run of plain ASCII bytes from P to End; the 16 bytes from End on can be read.
  void PutPlain(const unsigned char* p, const unsigned char* end);
  // Appends one cluster of Size bytes at P that takes Width columns.
  void Put(const unsigned char* p, unsigned size, unsigned width, bool isBreak);
  void Wrap();
  void EndLine() {
    store_.Add(line_, length_);
    length_ = columns_ = breakEnd_ = breakColumns_ = 0;
  }

  const unsigned width_;
  LineStore store_;
  unsigned char line_[kMaxLineBytes + kSlack];
  unsigned length_ = 0;        // bytes of the line being built
  unsigned columns_ = 0;       // its display columns
  unsigned breakEnd_ = 0;      // bytes up to and including its last break; 0: none
  unsigned breakColumns_ = 0;  // the columns of those bytes
  unsigned sourceColumn_ = 0;  // the column in the file's own line, for tabs
  bool afterCr_ = false;       // the last byte was a CR, so an LF now ends no line
};

// The wrap step of a full line: the part up to its last break (without leading spaces) is
// stored and the rest begins the next line; a line without a break is stored whole.
void Utf8LineBuilder::Wrap() {
  if (breakEnd_ == 0) {
    EndLine();
    return;
  }
  unsigned start = 0;
  while (start < breakEnd_ && line_[start] == ' ') ++start;
  store_.Add(line_ + start, breakEnd_ - start);
  length_ -= breakEnd_;
  columns_ -= breakColumns_;
  std::memmove(line_, line_ + breakEnd_, length_);
  breakEnd_ = breakColumns_ = 0;
}

void Utf8LineBuilder::Put(const unsigned char* p, unsigned size, unsigned width, bool isBreak) {
  while (length_ > 0 && (columns_ + width > width_ || length_ + size > kMaxLineBytes)) Wrap();
  // Most clusters are one character of up to four bytes: copied as four.
  if (size <= 4) {
    std::memcpy(line_ + length_, p, 4);
  } else {
    std::memcpy(line_ + length_, p, size);
  }
  length_ += size;
  columns_ += width;
  sourceColumn_ += width;
  if (isBreak) {
    breakEnd_ = length_;
    breakColumns_ = columns_;
  }
  if (columns_ >= width_ || length_ >= kMaxLineBytes) Wrap();
}

void Utf8LineBuilder::PutPlain(const unsigned char* p, const unsigned char* end) {
  while (p != end) {
    // As many bytes as fit before the line is full; a byte is a column. The state is kept in
    // locals while the bytes go in, so that the loop keeps it in registers.
    const unsigned length = length_;
    const unsigned columns = columns_;
    const unsigned room = std::min(width_ - columns, kMaxLineBytes - length);
    const unsigned take = std::min(room, static_cast<unsigned>(end - p));
    unsigned lastBreak = 0;  // bytes of the taken part up to its last break; 0: none
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i comma = _mm_set1_epi8(',');
    unsigned char* line = line_ + length;
    for (unsigned i = 0; i < take; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), v);
      unsigned breaks = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, comma))));
      if (take - i < 16) breaks &= (1u << (take - i)) - 1;
      if (breaks) lastBreak = i + 32 - static_cast<unsigned>(__builtin_clz(breaks));
    }
#else
    std::memcpy(line_ + length, p, take);
    for (unsigned i = take; i > 0; --i) {
      if (p[i - 1] == ' ' || p[i - 1] == ',') {
        lastBreak = i;
        break;
      }
    }
#endif
    if (lastBreak) {
      breakEnd_ = length + lastBreak;
      breakColumns_ = columns + lastBreak;
    }
    length_ = length + take;
    columns_ = columns + take;
    sourceColumn_ += take;
    p += take;
    if (columns_ >= width_ || length_ >= kMaxLineBytes) Wrap();
  }
}

std::string_view Rest(const unsigned char* p, const unsigned char* end) {
  return {reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)};
}

// The length of the run of plain bytes at P, at most up to End.
std::size_t PlainRun(const unsigned char* p, const unsigned char* end) {
  const unsigned char* q = p;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  while (end - q >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    // Signed, bytes from 0x80 up are below 0x20 too.
    const unsigned other = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, low), _mm_cmpeq_epi8(v, del))));
    if (other != 0)
      return static_cast<std::size_t>(q - p) + static_cast<unsigned>(__builtin_ctz(other));
    q += 16;
  }
#endif
  while (q != end && IsPlain(*q)) ++q;
  return static_cast<std::size_t>(q - p);
}

const unsigned char* Utf8LineBuilder::Scan(const unsigned char* p, const unsigned char* end,
                                           bool last) {
  const unsigned char* safeEnd =
      last ? end : (static_cast<std::size_t>(end - p) > kKeepBack ? end - kKeepBack : p);
  const std::uint8_t* classes = objects::Utf8Classes();
  // The last character read when it is a cluster of its own unless the next character joins
  // it: it goes on the line once the next character is known, so that each character is
  // decoded once.
  const unsigned char* pending = nullptr;
  unsigned pendingSize = 0;
  unsigned pendingWidth = 0;
  const auto putPending = [&] {
    Put(pending, pendingSize, pendingWidth, IsBreak(*pending));
    pending = nullptr;
  };
  while (p < safeEnd) {
    const unsigned char c = *p;
    if (IsPlain(c)) {
      if (pending) putPending();
      afterCr_ = false;
      // All but the last byte of a run of plain bytes are clusters of their own.
      const std::size_t run = PlainRun(p, end);
      if (run > 1) PutPlain(p, p + run - 1);
      p += run;
      pending = p - 1;
      pendingSize = pendingWidth = 1;
      continue;
    }
    if (c >= 0x80) {
      char32_t code = 0;
      const std::size_t n =
          objects::Utf8DecodeMultiByte(p, static_cast<std::size_t>(end - p), code);
      if (n != 0 && code < objects::Utf8ClassCount) {
        const unsigned bits = classes[code];
        if (bits & objects::Utf8JoinsBefore) {
          if (pending) {
            // The pending character begins a longer cluster.
            const objects::Utf8Cluster cluster = objects::NextUtf8Cluster(Rest(pending, end));
            Put(pending, static_cast<unsigned>(cluster.size), static_cast<unsigned>(cluster.width),
                IsBreak(*pending));
            p = pending + cluster.size;
            pending = nullptr;
            continue;
          }
        } else if (bits & objects::Utf8StandsAlone) {
          if (pending) putPending();
          afterCr_ = false;
          pending = p;
          pendingSize = static_cast<unsigned>(n);
          pendingWidth = bits & objects::Utf8WidthMask;
          p += n;
          continue;
        }
      }
    }
    if (pending) putPending();
    if (c == '\r' || c == '\n') {
      if (c == '\r' || !afterCr_) EndLine();
      afterCr_ = c == '\r';
      sourceColumn_ = 0;
      ++p;
      continue;
    }
    afterCr_ = false;
    if (c == '\t') {
      // Spaces to the next tab stop, as a run of plain bytes (with room to read beyond it).
      static constexpr char kSpaces[kTabStop + kSlack + 1] = "                        ";
      const auto* spaces = reinterpret_cast<const unsigned char*>(kSpaces);
      PutPlain(spaces, spaces + (kTabStop - sourceColumn_ % kTabStop));
      ++p;
      continue;
    }
    const objects::Utf8Cluster cluster = objects::NextUtf8Cluster(Rest(p, end));
    Put(p, static_cast<unsigned>(cluster.size), static_cast<unsigned>(cluster.width), IsBreak(c));
    p += cluster.size;
  }
  if (pending) {
    // Whether the next character joins it is known once the next block is read.
    if (!last) return pending;
    putPending();
  }
  return p;
}

}  // namespace

bool WrapUtf8Text(std::uint8_t width, objects::Stream& s, LargeStringCollection& lines,
                  bool* cutShort) {
  if (cutShort) *cutShort = false;
  if (width == 0) return s.Status == objects::stOk;
  Utf8LineBuilder builder(width, lines);
  const std::int64_t size = s.GetSize();
  std::int64_t read = s.GetPos();
  // The bytes kept back from the last block stand at the start of the buffer.
  std::array<unsigned char, kBufferSize + kMaxWaiting + kSlack> buffer{};
  std::size_t kept = 0;
  bool first = true;
  while (s.Status == objects::stOk && read < size) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::int64_t>(size - read, kBufferSize));
    s.Read(buffer.data() + kept, n);
    if (s.Status != objects::stOk) break;
    read += static_cast<std::int64_t>(n);
    const unsigned char* p = buffer.data();
    const unsigned char* end = p + kept + n;
    if (first && end - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) p += 3;
    first = false;
    p = builder.Scan(p, end, read >= size);
    kept = static_cast<std::size_t>(end - p);
    std::memmove(buffer.data(), p, kept);
  }
  // What a failed read left behind still counts.
  if (kept > 0) (void)builder.Scan(buffer.data(), buffer.data() + kept, true);
  builder.Finish();
  if (cutShort) *cutShort = builder.Refused();
  return s.Status == objects::stOk;
}

}  // namespace book
