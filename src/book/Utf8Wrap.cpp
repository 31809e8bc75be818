#include "book/Utf8Wrap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "book/LineStore.h"
#include "text/Utf8Cluster.h"
#include "text/Utf8FormTable.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace containers;

namespace book {

namespace {

constexpr std::size_t ReadBlockBytes = 32768;
// The bytes at the end of a block that wait for the next block: a cluster that starts before
// them is whole within the block.
constexpr std::size_t KeepBack = text::MaxClusterLookahead + 4;
// The bytes that can wait: those kept back, and a character before them whose cluster is not
// yet known to end.
constexpr std::size_t MaxWaiting = KeepBack + 4;
constexpr unsigned MaxLineBytes = 255;
// Room after the end of the line and of the read buffer, so that copies and scans can work in
// whole 16-byte groups.
constexpr std::size_t Slack = 16;
constexpr unsigned TabStop = 8;

// Printable ASCII: a byte that is one column and one cluster on its own, unless a mark follows.
constexpr bool IsPlain(unsigned char c) {
  return c >= 0x20 && c < 0x7F;
}

// A byte after which a line may be broken.
constexpr bool IsBreak(unsigned char c) {
  return c == ' ' || c == ',';
}

#if defined(__SSE2__)
// Bit I tells whether byte I of V is a space or a comma.
inline unsigned BreakBits(__m128i v) {
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8(',')))));
}

// The bytes of V that are not plain (IsPlain), as 0xFF. Signed, bytes from 0x80 up are below
// 0x20 too.
inline __m128i NotPlain(__m128i v) {
  return _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                      _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
}

// Bit I tells whether byte I of V is not plain.
inline unsigned NotPlainBits(__m128i v) {
  return static_cast<unsigned>(_mm_movemask_epi8(NotPlain(v)));
}
#endif

// Where the line being built stands.
struct LineState {
  unsigned length = 0;        // bytes of the line being built
  unsigned columns = 0;       // its display columns
  unsigned breakEnd = 0;      // bytes up to and including its last break; 0: none
  unsigned breakColumns = 0;  // the columns of those bytes
  unsigned sourceColumn = 0;  // the column in the file's own line, for tabs
};

class Utf8LineBuilder {
 public:
  Utf8LineBuilder(unsigned width, LargeStringCollection& lines) : width_(width), store_(lines) {}

  // Takes the bytes from P to End; Last tells that the text ends at End. Returns where it
  // stopped: short of End by the bytes that must wait for the next block, unless Last.
  const unsigned char* Scan(const unsigned char* p, const unsigned char* end, bool last);

  // Appends what is left of the last line.
  void Finish() {
    if (at_.length > 0) EndLine(at_);
  }
  // Ends the load (LineStore::Done).
  void Done() { store_.Done(); }
  // Tells how many bytes of text are to come (LineStore::Expect).
  void Expect(std::size_t bytes) { store_.Expect(bytes, width_); }
  // Tells how many bytes of the text are still to be read (LineStore::ExpectRest).
  void ExpectRest(std::size_t bytes) { store_.ExpectRest(bytes); }
  [[nodiscard]] bool Refused() const { return store_.Refused(); }

 private:
  // The scan keeps the state in a local copy (At), so that it stays in registers while bytes
  // are stored into the line; the rare steps that store a line work on the member.
  //
  // Appends the run of plain ASCII bytes from P to End; the 16 bytes from End on can be read.
  void PutPlain(LineState& at, const unsigned char* p, const unsigned char* end);
#if defined(__SSE2__)
  // When the run of plain bytes at P (16 bytes readable) is shorter than 16 bytes, appends
  // all of it but its last byte and returns its length; otherwise appends nothing, returns 0.
  std::size_t PutShortRun(LineState& at, const unsigned char* p);
  // Takes the ASCII text from P on (printable bytes, CR, LF and tabs) 16 bytes at a time, while
  // 17 bytes are left before End, and returns where it stopped: at a byte of another kind, or
  // at the plain byte before a byte that is not ASCII, which may join it.
  [[gnu::noinline]] const unsigned char* ScanAscii(LineState& at, const unsigned char* p,
                                                   const unsigned char* end);
  // Takes the text from P on 60 bytes at a time while it is made of characters that are
  // clusters of their own (printable ASCII and characters that stand alone) and ChunkRead bytes
  // are left before End; returns where it stopped: at a byte of another kind, or at the
  // character before one that may join it.
  [[gnu::noinline]] const unsigned char* ScanSimple(LineState& at, const unsigned char* p,
                                                    const unsigned char* end);
#endif
  // Appends one cluster of Size bytes at P that takes Width columns.
  void Put(LineState& at, const unsigned char* p, unsigned size, unsigned width, bool isBreak);
  [[gnu::noinline]] void Wrap(LineState& at);
  void EndLine(LineState& at) {
    store_.Add(line_, at.length);
    at.length = at.columns = at.breakEnd = at.breakColumns = 0;
  }

  const unsigned width_;
#if defined(__SSE2__)
  const text::Utf8FormTable* forms_ = nullptr;  // the characters' forms, once a chunk needs them
#endif
  LineStore store_;
  // Room for a group to be stored whole at any length below the limit.
  unsigned char line_[MaxLineBytes + 64];
  LineState at_;
  bool afterCr_ = false;  // the last byte was a CR, so an LF now ends no line
};

// The wrap step of a full line: the part up to its last break (without leading spaces) is
// stored and the rest begins the next line; a line without a break is stored whole.
void Utf8LineBuilder::Wrap(LineState& at) {
  if (at.breakEnd == 0) {
    EndLine(at);
    return;
  }
  unsigned start = 0;
  while (start < at.breakEnd && line_[start] == ' ') ++start;
  store_.Add(line_ + start, at.breakEnd - start);
  at.length -= at.breakEnd;
  at.columns -= at.breakColumns;
#if defined(__SSE2__)
  // Moved down in groups, lowest first: each group is loaded before a store can reach it.
  for (unsigned i = 0; i < at.length; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line_ + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(line_ + at.breakEnd + i)));
  }
#else
  std::memmove(line_, line_ + at.breakEnd, at.length);
#endif
  at.breakEnd = at.breakColumns = 0;
}

inline void Utf8LineBuilder::Put(LineState& at, const unsigned char* p, unsigned size,
                                 unsigned width, bool isBreak) {
  const unsigned limit = width_;
  if (at.columns + width > limit || at.length + size > MaxLineBytes) [[unlikely]] {
    while (at.length > 0 && (at.columns + width > limit || at.length + size > MaxLineBytes))
      Wrap(at);
  }
  // Most clusters are one character of up to four bytes: copied as four.
  if (size <= 4) [[likely]] {
    std::memcpy(line_ + at.length, p, 4);
  } else {
    std::memcpy(line_ + at.length, p, size);
  }
  at.length += size;
  at.columns += width;
  at.sourceColumn += width;
  if (isBreak) {
    at.breakEnd = at.length;
    at.breakColumns = at.columns;
  }
  if (at.columns >= limit || at.length >= MaxLineBytes) [[unlikely]]
    Wrap(at);
}

inline void Utf8LineBuilder::PutPlain(LineState& at, const unsigned char* p,
                                      const unsigned char* end) {
  const unsigned limit = width_;
  while (p != end) {
    // As many bytes as fit before the line is full; a byte is a column.
    const unsigned length = at.length;
    const unsigned columns = at.columns;
    const unsigned room = std::min(limit - columns, MaxLineBytes - length);
    const unsigned take = std::min(room, static_cast<unsigned>(end - p));
    unsigned lastBreak = 0;  // bytes of the taken part up to its last break; 0: none
#if defined(__SSE2__)
    unsigned char* line = line_ + length;
    for (unsigned i = 0; i < take; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), v);
      unsigned breaks = BreakBits(v);
      if (take - i < 16) breaks &= (1u << (take - i)) - 1;
      if (breaks) lastBreak = i + 32 - static_cast<unsigned>(__builtin_clz(breaks));
    }
#else
    std::memcpy(line_ + length, p, take);
    for (unsigned i = take; i > 0; --i) {
      if (IsBreak(p[i - 1])) {
        lastBreak = i;
        break;
      }
    }
#endif
    if (lastBreak) {
      at.breakEnd = length + lastBreak;
      at.breakColumns = columns + lastBreak;
    }
    at.length = length + take;
    at.columns = columns + take;
    at.sourceColumn += take;
    p += take;
    if (at.columns >= limit || at.length >= MaxLineBytes) Wrap(at);
  }
}

#if defined(__SSE2__)
inline std::size_t Utf8LineBuilder::PutShortRun(LineState& at, const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const unsigned other = NotPlainBits(v);
  if (other == 0) return 0;
  const unsigned run = static_cast<unsigned>(__builtin_ctz(other));
  const unsigned take = run - 1;
  if (take == 0) return run;
  if (at.columns + take >= width_ || at.length + take >= MaxLineBytes) {
    PutPlain(at, p, p + take);
    return run;
  }
  // The bytes fit without filling the line: stored as one group, those beyond Take past the
  // line's end.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(line_ + at.length), v);
  const unsigned breaks = BreakBits(v) & ((1u << take) - 1);
  if (breaks) {
    const unsigned lastBreak = 32 - static_cast<unsigned>(__builtin_clz(breaks));
    at.breakEnd = at.length + lastBreak;
    at.breakColumns = at.columns + lastBreak;
  }
  at.length += take;
  at.columns += take;
  at.sourceColumn += take;
  return run;
}
#endif

#if defined(__SSE2__)
// In ASCII a byte is a cluster and a column, and a tab's spaces are bytes of their own, so a line
// is built as DOS text's is: each group of 16 bytes is stored whole, the bytes up to the first
// that stops the scan or up to the end of the line taken, and the byte that stopped it dealt
// with on its own. Only bytes are counted: while the scan runs, the line's columns, the columns
// up to its last break and its column in the file's own line differ from the bytes they stand
// for by amounts that change only where a line is wrapped.
const unsigned char* Utf8LineBuilder::ScanAscii(LineState& at, const unsigned char* p,
                                                const unsigned char* end) {
  const int limit = static_cast<int>(width_);
  unsigned char* const line = line_;
  // The state in plain locals, so that it stays in registers.
  unsigned length = 0;
  unsigned breakEnd = 0;
  int columnsOff = 0;      // the line's columns less its length
  int breakOff = 0;        // the columns up to its last break less the bytes; 0 without a break
  unsigned sourceOff = 0;  // the column in the file's line less the length, modulo 2^32
  unsigned full = 0;       // the length at which the line is full
  const auto setFull = [&] {
    full = static_cast<unsigned>(std::min(limit - columnsOff, static_cast<int>(MaxLineBytes)));
  };
  const auto load = [&] {
    length = at.length;
    breakEnd = at.breakEnd;
    columnsOff = static_cast<int>(at.columns) - static_cast<int>(at.length);
    breakOff = static_cast<int>(at.breakColumns) - static_cast<int>(at.breakEnd);
    sourceOff = at.sourceColumn - at.length;
    setFull();
  };
  const auto save = [&] {
    at = {length, static_cast<unsigned>(static_cast<int>(length) + columnsOff), breakEnd,
          static_cast<unsigned>(static_cast<int>(breakEnd) + breakOff), length + sourceOff};
  };
  load();
  // Bit I tells that byte I of the group V at Q stops the scan: a byte that is not plain, or a
  // plain byte before one that is not ASCII (whose high bit is set), which may join it. The
  // byte after the group must be known.
  const auto stopBits = [](__m128i v, const unsigned char* q) {
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(NotPlain(v), next)));
  };
  while (end - p > 16) {
    // First whole groups, while they fit in the line.
    while (full - length >= 16 && end - p > 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      if (const unsigned stops = stopBits(v, p)) [[unlikely]] {
        // A tab after plain bytes, whose spaces leave the line short of full, goes on the line
        // here with them, as spaces, the last one a break.
        const unsigned tab = static_cast<unsigned>(__builtin_ctz(stops));
        if (p[tab] != '\t') break;
        const unsigned spaces = TabStop - (sourceOff + length + tab) % TabStop;
        if (length + tab + spaces >= full) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + length), v);
        std::memset(line + length + tab, ' ', TabStop);
        length += tab + spaces;
        breakEnd = length;
        breakOff = columnsOff;
        p += tab + 1;
        continue;
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + length), v);
      if (const unsigned breaks = BreakBits(v)) {
        breakEnd = length + 32 - static_cast<unsigned>(__builtin_clz(breaks));
        breakOff = columnsOff;
      }
      length += 16;
      p += 16;
    }
    if (length < full) {
      if (end - p <= 16) break;
      // Then one group up to the first byte that stops the scan, and no further than the
      // line's end. The group is stored whole; the bytes beyond those taken lie past the end.
      const unsigned room = std::min(16u, full - length);
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const unsigned stops = stopBits(v, p) & ((2u << (room - 1)) - 1);
      const unsigned take = stops ? static_cast<unsigned>(__builtin_ctz(stops)) : room;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + length), v);
      if (const unsigned breaks = take > 0 ? BreakBits(v) & ((2u << (take - 1)) - 1) : 0) {
        breakEnd = length + 32 - static_cast<unsigned>(__builtin_clz(breaks));
        breakOff = columnsOff;
      }
      length += take;
      p += take;
      if (stops) {
        // The bytes taken stopped short of the line's end, so no wrap is due.
        const unsigned char c = *p;
        if (c == '\r' || c == '\n') {
          store_.Add(line, length);
          length = breakEnd = 0;
          columnsOff = breakOff = 0;
          sourceOff = 0;
          setFull();
          // The byte after is known: an LF after a CR ends no other line.
          p += c == '\r' && p[1] == '\n' ? 2 : 1;
        } else if (c == '\t') {
          const unsigned spaces = TabStop - (sourceOff + length) % TabStop;
          if (length + spaces < full) {
            std::memset(line + length, ' ', TabStop);
            length += spaces;
            breakEnd = length;
            breakOff = columnsOff;
          } else {
            // The spaces fill the line: put as plain bytes, which wraps it.
            static constexpr char TabSpaces[TabStop + Slack + 1] = "                        ";
            const auto* tabSpaces = reinterpret_cast<const unsigned char*>(TabSpaces);
            save();
            PutPlain(at, tabSpaces, tabSpaces + spaces);
            load();
          }
          ++p;
        } else {
          // A control byte, a byte that is not ASCII or the plain byte before one.
          break;
        }
        continue;
      }
    }
    if (length != full) continue;
    // The line is full: the wrap step (Wrap) on the locals.
    if (breakEnd == 0) {
      store_.Add(line, length);
      sourceOff += length;
      length = 0;
      columnsOff = 0;
    } else {
      unsigned start = 0;
      while (start < breakEnd && line[start] == ' ') ++start;
      store_.Add(line + start, breakEnd - start);
      length -= breakEnd;
      sourceOff += breakEnd;
      columnsOff -= breakOff;
      // Moved down in groups, lowest first: each group is loaded before a store can reach it.
      for (unsigned i = 0; i < length; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + breakEnd + i)));
      }
    }
    breakEnd = 0;
    breakOff = 0;
    setFull();
  }
  save();
  return p;
}
#endif

#if defined(__SSE2__)
// A chunk: a group of bytes taken at once, as four SSE2 registers.
constexpr unsigned GroupBytes = 60;
// The bytes a chunk reads: its group, the rest of a character that starts in it, whose
// continuation bytes are checked with the group's, and the group again from a cut in it.
constexpr std::ptrdiff_t ChunkRead = 2 * GroupBytes;

// The bits of a mask below bit K.
constexpr std::uint64_t Below(unsigned k) {
  return (std::uint64_t{1} << k) - 1;
}

// The bits set in a mask, without the popcnt instruction that the target may lack.
constexpr unsigned Count64(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555);
  x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<unsigned>((x * 0x0101010101010101) >> 56);
}

// For each byte value, the bits set in it and where each of them stands, lowest first.
struct ByteBits {
  std::uint8_t count[256];
  std::uint8_t at[256][8];
};

constexpr ByteBits MakeByteBits() {
  ByteBits bits{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned i = 0; i < 8; ++i) {
      if (b >> i & 1) bits.at[b][bits.count[b]++] = static_cast<std::uint8_t>(i);
    }
  }
  return bits;
}
constexpr ByteBits BitsOfBytes = MakeByteBits();

// Where the set bit of X with N set bits below it stands; None where X has no more than N set
// bits. Found a byte at a time, not a bit at a time.
inline unsigned NthSetBit(std::uint64_t x, unsigned n, unsigned none) {
  for (unsigned shift = 0; shift < 64; shift += 8) {
    const unsigned byte = x >> shift & 0xFF;
    const unsigned count = BitsOfBytes.count[byte];
    if (n < count) return shift + BitsOfBytes.at[byte][n];
    n -= count;
  }
  return none;
}

// The highest bit set in a mask that is not zero.
inline unsigned HighestBit(std::uint64_t x) {
  return 63 - static_cast<unsigned>(__builtin_clzll(x));
}

// The display columns of the first K bytes of a group (K at the start of a character), where
// Extra marks the bytes of its characters that take no column of their own.
inline unsigned GroupColumns(unsigned k, std::uint64_t extra) {
  return k - Count64(extra & Below(k));
}

// What decoding a character that stops a chunk needs to know of its lead byte (0xC0 up).
struct LeadForm {
  std::uint8_t size;       // the bytes of its character
  std::uint8_t shift;      // the bits to drop from four bytes read, for the character's own
  std::uint8_t continues;  // its continuation bytes, as bits after the lead byte's
  std::uint32_t mask;      // the bits of its code
  std::uint32_t least;     // its smallest code: below is an overlong form
};

constexpr LeadForm MakeLeadForm(unsigned lead) {
  const unsigned n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  LeadForm form{};
  form.size = static_cast<std::uint8_t>(n);
  form.shift = static_cast<std::uint8_t>(8 * (4 - n));
  form.continues = static_cast<std::uint8_t>(((1u << n) - 1) & ~1u);
  form.mask = (1u << (5 * n + 1)) - 1;
  form.least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  // Bytes that begin no valid character take no code at all.
  if (lead < 0xC2 || lead >= 0xF5) form.least = 0xFFFFFFFF;
  return form;
}

constexpr std::array<LeadForm, 64> MakeLeadForms() {
  std::array<LeadForm, 64> forms{};
  for (unsigned i = 0; i < 64; ++i) forms[i] = MakeLeadForm(0xC0 + i);
  return forms;
}
constexpr std::array<LeadForm, 64> LeadForms = MakeLeadForms();

// What a chunk finds at a character that it does not take.
struct ChunkStop {
  bool joined = false;   // whether it may join the last character before it
  unsigned markEnd = 0;  // where a mark that joins that character ends, from P; 0: none
};

// The character at P (three bytes readable after it), which begins with a byte from 0xC0 up
// and has form 0, stops a chunk; Continues marks the continuation bytes from P on, and After
// tells that a character stands before it in the group.
ChunkStop StopAt(const unsigned char* p, std::uint64_t continues, bool after) {
  const LeadForm& form = LeadForms[p[0] - 0xC0];
  // The bytes of the character with its lead byte highest, and from them its code: the
  // continuation bytes are checked by the caller.
  std::uint32_t bytes;
  std::memcpy(&bytes, p, 4);
  const std::uint32_t x = __builtin_bswap32(bytes) >> form.shift;
  const std::uint32_t code =
      ((x & 0x3F) | (x >> 2 & 0xFC0) | (x >> 4 & 0x3F000) | (x >> 6 & 0xFC0000)) & form.mask;
  const bool valid = code >= form.least;
  const bool known = code < text::Utf8ClassCount;
  const unsigned bits = known ? text::Utf8Classes()[code] : 0;
  ChunkStop stop;
  // A character beyond the table may be a mark; one that is not valid joins nothing.
  stop.joined = valid && (!known || (bits & text::Utf8JoinsBefore));
  // A mark that joins any character that stands alone, with ASCII after it, makes a cluster
  // with the character before it.
  if (valid && known && (bits & text::Utf8Extends) && after &&
      (continues & form.continues) == form.continues && p[form.size] < 0x80)
    stop.markEnd = form.size;
  return stop;
}

// Each group of 60 bytes is taken apart with a few compares: the bytes that end the chunk
// (controls, line ends and tabs), the lead bytes of characters that are not ASCII, and the
// continuation bytes. Only the lead bytes are visited, each looked up in the form table
// without decoding it and without a branch on its length (the text mixes lengths at random,
// which would defeat branch prediction); only a character that stops the chunk is decoded.
// The continuation bytes are checked all at once. The characters that lie wholly in the group are
// clusters of their own, none of them joining the one before; but the last one may be joined
// by the character after it: then it is left for the next group, or, where the group ends at a
// character that is not simple, for the caller.
const unsigned char* Utf8LineBuilder::ScanSimple(LineState& at, const unsigned char* p,
                                                 const unsigned char* end) {
  const __m128i low = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i lowestLead = _mm_set1_epi8(static_cast<char>(0xC0));
  // Signed, bytes from 0x80 up are below 0x20 too, and continuation bytes below 0xC0.
  const auto controlBits = [&](__m128i v) -> std::uint64_t {
    return static_cast<unsigned>(
        _mm_movemask_epi8(
            _mm_or_si128(_mm_andnot_si128(v, _mm_cmplt_epi8(v, low)), _mm_cmpeq_epi8(v, del))) &
        0xFFFF);
  };
  const auto continueBits = [&](__m128i v) -> std::uint64_t {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, lowestLead)));
  };
  const unsigned limit = width_;
  const text::Utf8FormTable* forms = forms_;
  // The state in plain locals, so that it stays in registers while bytes are stored into the
  // line; copied back around the wrap step.
  unsigned length = at.length;
  unsigned columns = at.columns;
  unsigned breakEnd = at.breakEnd;
  unsigned breakColumns = at.breakColumns;
  unsigned sourceColumn = at.sourceColumn;
  const auto wrap = [&] {
    at = {length, columns, breakEnd, breakColumns, sourceColumn};
    Wrap(at);
    length = at.length;
    columns = at.columns;
    breakEnd = at.breakEnd;
    breakColumns = at.breakColumns;
  };
  while (end - p >= ChunkRead) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    const std::uint64_t high = static_cast<unsigned>(_mm_movemask_epi8(v0)) |
                               static_cast<std::uint64_t>(_mm_movemask_epi8(v1)) << 16 |
                               static_cast<std::uint64_t>(_mm_movemask_epi8(v2)) << 32 |
                               static_cast<std::uint64_t>(_mm_movemask_epi8(v3)) << 48;
    const std::uint64_t controls =
        controlBits(v0) | controlBits(v1) << 16 | controlBits(v2) << 32 | controlBits(v3) << 48;
    const std::uint64_t continues =
        continueBits(v0) | continueBits(v1) << 16 | continueBits(v2) << 32 | continueBits(v3) << 48;
    // The chunk ends before the first control byte, or at the end of the group.
    unsigned stop =
        static_cast<unsigned>(__builtin_ctzll(controls | std::uint64_t{1} << GroupBytes));
    // Whether the character at Stop may join the last character before it.
    bool joined = false;
    unsigned markEnd = 0;       // where a mark at Stop ends that joins the last character; 0: none
    std::uint64_t covered = 0;  // the continuation bytes the decoded characters take
    std::uint64_t extra = 0;    // the bytes of the decoded characters beyond their columns
    std::uint64_t leads = high & ~continues & Below(stop);
    if (leads != 0 && !forms) forms = forms_ = &text::Utf8FormTable::Get();
    for (; leads != 0; leads &= leads - 1) {
      const unsigned i = static_cast<unsigned>(__builtin_ctzll(leads));
      const unsigned form = forms->FormOf(p + i);
      if (form == 0) [[unlikely]] {
        // Not a character that stands alone: the chunk stops at it.
        stop = i;
        const ChunkStop found = StopAt(p + i, continues >> i, i > 0);
        joined = found.joined;
        markEnd = found.markEnd != 0 ? i + found.markEnd : 0;
        break;
      }
      covered |= std::uint64_t{form & 0x0Fu} << i;
      extra |= std::uint64_t{form >> 4} << i;
    }
    if (covered & ~continues) [[unlikely]] {
      // A character short of its continuation bytes is not valid, and joins nothing.
      stop = HighestBit(~continues &
                        Below(static_cast<unsigned>(__builtin_ctzll(covered & ~continues))));
      joined = false;
      markEnd = 0;
    }
    // So is a continuation byte that no character takes.
    if (const std::uint64_t stray = continues & ~covered & Below(stop)) [[unlikely]] {
      stop = static_cast<unsigned>(__builtin_ctzll(stray));
      joined = false;
      markEnd = 0;
    }
    // Where the group ends inside a character (which stands alone), the next group starts
    // with it; where it ends at a byte that is not ASCII, that byte is not yet known, and the
    // last character waits as for a character that may join it. The first byte of a chunk
    // always starts a character.
    const bool groupEnd = stop == GroupBytes;
    joined |= groupEnd && ((covered >> GroupBytes & 1) || p[GroupBytes] >= 0x80);
    const unsigned lastStart = HighestBit((~continues & Below(stop)) | 1);
    const unsigned taken = joined ? lastStart : stop;
    if (taken == 0 && markEnd == 0) break;
    // The characters go on the line: all at once where they fit; else as many as fit, the line
    // wrapped, and the rest in turn. Masks of the rest are shifted down by the bytes taken.
    const std::uint64_t groupBreaks = BreakBits(v0) | std::uint64_t{BreakBits(v1)} << 16 |
                                      std::uint64_t{BreakBits(v2)} << 32 |
                                      std::uint64_t{BreakBits(v3)} << 48;
    for (unsigned from = 0; from < taken;) {
      const unsigned left = taken - from;
      const std::uint64_t rest = extra >> from;
      const std::uint64_t restContinues = continues >> from;
      unsigned size = left;
      unsigned sizeColumns = GroupColumns(size, rest);
      if (columns + sizeColumns > limit || length + size > MaxLineBytes) {
        // The first column byte (outside Extra) that no longer fits marks the cut, moved back
        // to the start of its character.
        const unsigned room = columns < limit ? limit - columns : 0;
        size = std::min(NthSetBit(~rest & Below(left), room, left), MaxLineBytes - length);
        if (size < left && (restContinues >> size & 1))
          size = size > 0 ? HighestBit(~restContinues & Below(size)) : 0;
        if (size == 0) {
          // Not even the first character fits: as for any cluster, the line is wrapped first,
          // and a character too wide for an empty line stands on it alone.
          unsigned first = 1;
          while (first < left && (restContinues >> first & 1)) ++first;
          const unsigned firstColumns = GroupColumns(first, rest);
          while (length > 0 && (columns + firstColumns > limit || length + first > MaxLineBytes))
            wrap();
          if (columns + firstColumns <= limit && length + first <= MaxLineBytes) continue;
          size = first;
        }
      }
      // The whole group is stored; the bytes beyond Size lie past the line's end.
      const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
      const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from + 16));
      const __m128i w2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from + 32));
      const __m128i w3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from + 48));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line_ + length), w0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line_ + length + 16), w1);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line_ + length + 32), w2);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line_ + length + 48), w3);
      const std::uint64_t breaks = groupBreaks >> from & Below(size);
      if (breaks) {
        const unsigned lastBreak = HighestBit(breaks) + 1;
        breakEnd = length + lastBreak;
        breakColumns = columns + GroupColumns(lastBreak, rest);
      }
      if (size != left) sizeColumns = GroupColumns(size, rest);
      length += size;
      columns += sizeColumns;
      sourceColumn += sizeColumns;
      from += size;
      // Each character takes a column and a byte at least, so only the last one can fill the
      // line.
      if (columns >= limit || length >= MaxLineBytes) wrap();
    }
    p += taken;
    if (markEnd != 0) {
      // The last character and the mark, put as any cluster is (Put).
      const unsigned size = markEnd - taken;
      const unsigned width = GroupColumns(stop - taken, extra >> taken);
      const bool isBreak = IsBreak(*p);
      while (length > 0 && (columns + width > limit || length + size > MaxLineBytes)) wrap();
      std::memcpy(line_ + length, p, 8);
      length += size;
      columns += width;
      sourceColumn += width;
      if (isBreak) {
        breakEnd = length;
        breakColumns = columns;
      }
      if (columns >= limit || length >= MaxLineBytes) wrap();
      p += size;
      continue;
    }
    if (groupEnd) continue;
    // A tab whose spaces fit without filling the line goes on it here, as spaces, the last a
    // break; at anything else the caller goes on.
    const unsigned spaces = TabStop - sourceColumn % TabStop;
    if (*p != '\t' || columns + spaces >= limit || length + spaces >= MaxLineBytes) break;
    std::memset(line_ + length, ' ', TabStop);
    length += spaces;
    columns += spaces;
    sourceColumn += spaces;
    breakEnd = length;
    breakColumns = columns;
    ++p;
  }
  at = {length, columns, breakEnd, breakColumns, sourceColumn};
  return p;
}
#endif

std::string_view Rest(const unsigned char* p, const unsigned char* end) {
  return {reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)};
}

// The length of the run of plain bytes at P, at most up to End.
std::size_t PlainRun(const unsigned char* p, const unsigned char* end) {
  const unsigned char* q = p;
#if defined(__SSE2__)
  while (end - q >= 16) {
    const unsigned other = NotPlainBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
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
      last ? end : (static_cast<std::size_t>(end - p) > KeepBack ? end - KeepBack : p);
  // The character classes, once a byte that is not ASCII comes.
  const std::uint8_t* classes = nullptr;
  // The last character read when it is a cluster of its own unless the next character joins
  // it: it goes on the line once the next character is known, so that each character is
  // decoded once.
  const unsigned char* pending = nullptr;
  unsigned pendingSize = 0;
  unsigned pendingWidth = 0;
  LineState at = at_;
  const auto putPending = [&] {
    Put(at, pending, pendingSize, pendingWidth, IsBreak(*pending));
    pending = nullptr;
  };
  // The pending character begins a cluster longer than itself: the cluster goes on the line,
  // and the scan goes on after it.
  const auto putPendingCluster = [&] {
    const text::Utf8Cluster cluster = text::NextUtf8Cluster(Rest(pending, end));
    Put(at, pending, static_cast<unsigned>(cluster.size), static_cast<unsigned>(cluster.width),
        IsBreak(*pending));
    p = pending + cluster.size;
    pending = nullptr;
  };
#if defined(__SSE2__)
  // Whether the chunk scan took any of the text at P (and moved P past it).
  const auto tookSimple = [&] {
    if (end - p < ChunkRead) return false;
    const unsigned char* q = ScanSimple(at, p, end);
    const bool took = q != p;
    p = q;
    return took;
  };
#endif
  while (p < safeEnd) {
    const unsigned char c = *p;
    if (IsPlain(c)) {
      if (pending) putPending();
      afterCr_ = false;
#if defined(__SSE2__)
      // The ASCII scan, where the next 32 bytes are all ASCII: for less it does not pay.
      if (end - p > 32 && _mm_movemask_epi8(_mm_or_si128(
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)))) == 0) {
        const unsigned char* q = ScanAscii(at, p, end);
        if (q != p) {
          p = q;
          continue;
        }
      }
      if (tookSimple()) continue;
#endif
      // All but the last byte of a run of plain bytes are clusters of their own.
      std::size_t run = 0;
#if defined(__SSE2__)
      if (end - p >= 16) run = PutShortRun(at, p);
#endif
      if (run == 0) {
        run = PlainRun(p, end);
        if (run > 1) PutPlain(at, p, p + run - 1);
      }
      p += run;
      pending = p - 1;
      pendingSize = pendingWidth = 1;
      continue;
    }
    if (c >= 0x80) {
      if (!classes) classes = text::Utf8Classes();
      char32_t code = 0;
      const std::size_t n = text::Utf8DecodeMultiByte(p, static_cast<std::size_t>(end - p), code);
      if (n != 0 && code >= text::Utf8ClassCount && pending) {
        // A character beyond the table may still be a mark that joins the pending one.
        putPendingCluster();
        continue;
      }
      if (n != 0 && code < text::Utf8ClassCount) {
        const unsigned bits = classes[code];
        if (bits & text::Utf8JoinsBefore) {
          if (pending && (bits & text::Utf8Extends) && p + n < end && p[n] < 0x80) {
            // A mark after a character that stands alone, with ASCII next: the two are the
            // cluster.
            Put(at, pending, pendingSize + static_cast<unsigned>(n), pendingWidth,
                IsBreak(*pending));
            pending = nullptr;
            p += n;
            continue;
          }
          if (pending) {
            putPendingCluster();
            continue;
          }
        } else if (bits & text::Utf8StandsAlone) {
          if (pending) putPending();
          afterCr_ = false;
#if defined(__SSE2__)
          if (tookSimple()) continue;
#endif
          pending = p;
          pendingSize = static_cast<unsigned>(n);
          pendingWidth = bits & text::Utf8WidthMask;
          p += n;
          continue;
        }
      }
    }
    if (pending) putPending();
    if (c == '\r' || c == '\n') {
      if (c == '\r' || !afterCr_) EndLine(at);
      afterCr_ = c == '\r';
      at.sourceColumn = 0;
      ++p;
      continue;
    }
    afterCr_ = false;
    if (c == '\t') {
      // Spaces to the next tab stop, as a run of plain bytes (with room to read beyond it).
      static constexpr char TabSpaces[TabStop + Slack + 1] = "                        ";
      const auto* spaces = reinterpret_cast<const unsigned char*>(TabSpaces);
      PutPlain(at, spaces, spaces + (TabStop - at.sourceColumn % TabStop));
      ++p;
      continue;
    }
    const text::Utf8Cluster cluster = text::NextUtf8Cluster(Rest(p, end));
    Put(at, p, static_cast<unsigned>(cluster.size), static_cast<unsigned>(cluster.width),
        IsBreak(c));
    p += cluster.size;
  }
  if (pending) {
    // Whether the next character joins it is known once the next block is read.
    if (!last)
      p = pending;
    else
      putPending();
  }
  at_ = at;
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
  builder.Done();
  if (cutShort) *cutShort = builder.Refused();
  return s.Status == objects::stOk;
}

}  // namespace book
