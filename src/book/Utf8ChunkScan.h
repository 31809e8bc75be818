#pragma once
// The chunk scan of UTF-8 text (Utf8LineBuilder::ScanChunks) as one code for every instruction
// set: Utf8ChunkScan.cpp builds it with SSE2 and Utf8ChunkScanAvx2.cpp again for processors
// with AVX2 and BMI2. An instruction set (Isa) gives the masks of a group (Isa::Classify) and
// the bit counts; the rest is here. Each of the two files includes this one after every header
// it needs, so that what is defined here, and only that, is built for its instruction set; what
// is defined here lies in an unnamed namespace or depends on Isa, so the two builds never meet.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "book/Utf8LineBuilder.h"
#include "text/Utf8Cluster.h"
#include "text/Utf8FormTable.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace book {
namespace {

// The bits of a mask below bit K.
constexpr std::uint64_t Below(unsigned k) {
  return (std::uint64_t{1} << k) - 1;
}

// The highest bit set in a mask that is not zero.
inline unsigned HighestBit(std::uint64_t x) {
  return 63 - static_cast<unsigned>(__builtin_clzll(x));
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
// tells that a character that stands alone stands before it in the group. Forms is the form
// table.
ChunkStop StopAt(const unsigned char* p, std::uint64_t continues, bool after,
                 const text::Utf8FormTable& forms) {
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
  // A mark that joins any character that stands alone makes a cluster with the character
  // before it, when the character after it is ASCII, or one that stands alone and joins
  // nothing before it; not after a joiner, which an emoji after it joins.
  if (valid && known && (bits & text::Utf8Extends) && after &&
      (continues & form.continues) == form.continues) {
    const unsigned char next = p[form.size];
    if (next < 0x80 || (next >= 0xC0 && code != 0x200D && forms.FormOf(p + form.size) != 0))
      stop.markEnd = form.size;
  }
  return stop;
}

// What the chunk scan makes of the group at P (ChunkRead bytes readable): the chunk, and what
// stops it.
struct Chunk {
  unsigned stop;            // where its characters end: at the first byte it does not take
  unsigned taken;           // the bytes that go on the line now: Stop, or less the last
                            // character, which waits for the character after it
  bool groupEnd;            // whether Stop is the end of the group
  std::uint64_t continues;  // the bytes of the group that do not start a cluster
  std::uint64_t extra;      // the bytes of its clusters beyond their columns
  std::uint64_t breaks;     // the bytes of the group after which a line may be broken
  std::uint64_t tabs;       // the tabs of the group
};

// The masks of a group of 64 bytes (bit I for byte I), as an instruction set finds them.
struct GroupBits {
  std::uint64_t high;       // bytes from 0x80 up
  std::uint64_t controls;   // control bytes and line ends, not tabs
  std::uint64_t continues;  // continuation bytes (0x80..0xBF)
  std::uint64_t tabs;
  std::uint64_t breaks;  // spaces and commas
  // The lead bytes whose form the instruction set found from the lead byte alone (those of
  // Utf8FormTable::LeadForms), by the bits of their form: the continuation bytes at one and at
  // two bytes after them, and the bytes beyond their columns there. Among them the marks
  // (MarkForm) that join the character before them, which stands alone (not a tab, not at the
  // start of the group, not a mark), and that the character after them, ASCII or one of known
  // form that stands alone, does not join.
  std::uint64_t known;
  std::uint64_t continueAt1;
  std::uint64_t continueAt2;
  std::uint64_t extraAt1;
  std::uint64_t extraAt2;
  std::uint64_t marks;
};

// What the chunk scan makes of the group at P (ChunkRead bytes readable), from its masks
// (Isa::Classify): the lead bytes whose form the masks do not give are visited, each looked up
// in the form table without decoding it and without a branch on its length (the text mixes
// lengths at random, which would defeat branch prediction); only a character that stops the
// chunk is decoded. The continuation bytes are checked all at once. The characters that lie
// wholly in the group are clusters of their own, none of them joining the one before, or a
// character with the one mark that joins it; but the last one may be joined by the character
// after it: then it is left for the next group, or, where the group ends at a character that is
// not simple, for the caller. Forms is the form table, got on the first lead byte.
template <class Isa>
[[gnu::always_inline]] inline Chunk FindChunk(const unsigned char* p,
                                              const text::Utf8FormTable*& forms) {
  const GroupBits group = Isa::Classify(p, forms);
  const std::uint64_t bytesThatContinue = group.continues;
  // The chunk ends before the first control byte, or at the end of the group.
  unsigned stop =
      static_cast<unsigned>(__builtin_ctzll(group.controls | std::uint64_t{1} << GroupBytes));
  // Whether the character at Stop may join the last character before it.
  bool joined = false;
  std::uint64_t covered = 0;  // the continuation bytes the decoded characters take
  std::uint64_t extra = 0;    // the bytes of the decoded characters beyond their columns
  std::uint64_t marks = 0;    // the bytes of the marks that join the character before them
  // The ends of the marks that join a break: the line may be broken after them (the break before
  // each stays, but never ends a line, as the mark goes with it).
  std::uint64_t marksAfterBreaks = 0;
  std::uint64_t leads = group.high & ~bytesThatContinue & ~group.known & Below(stop);
  for (; leads != 0; leads &= leads - 1) {
    const unsigned i = static_cast<unsigned>(__builtin_ctzll(leads));
    const unsigned form = forms->FormOf(p + i);
    if (form == 0) [[unlikely]] {
      // Not a character that stands alone: the chunk stops at it, unless it is a mark that
      // joins the character before it (not a tab) and nothing else.
      const ChunkStop found =
          StopAt(p + i, bytesThatContinue >> i, i > 0 && p[i - 1] != '\t', *forms);
      if (found.markEnd != 0) {
        const std::uint64_t mark = Below(found.markEnd) << i;
        marks |= mark;
        extra |= mark;
        if (IsBreak(p[i - 1])) marksAfterBreaks |= std::uint64_t{1} << (i + found.markEnd - 1);
        continue;
      }
      stop = i;
      joined = found.joined;
      break;
    }
    covered |= std::uint64_t{form & 0x0Fu} << i;
    extra |= std::uint64_t{form >> 4} << i;
  }
  // The characters and marks known by their lead byte, up to the stop. A mark's bytes all lie
  // beyond its columns.
  const std::uint64_t known = group.known & Below(stop);
  covered |= (group.continueAt1 & known) << 1 | (group.continueAt2 & known) << 2;
  extra |= (group.extraAt1 & known) << 1 | (group.extraAt2 & known) << 2 | (group.marks & known);
  marks |= group.marks & known;
  if (covered & ~bytesThatContinue) [[unlikely]] {
    // A character short of its continuation bytes is not valid, and joins nothing.
    stop = HighestBit(~bytesThatContinue &
                      Below(static_cast<unsigned>(__builtin_ctzll(covered & ~bytesThatContinue))));
    joined = false;
  }
  // So is a continuation byte that no character or mark takes.
  if (const std::uint64_t stray = bytesThatContinue & ~(covered | marks) & Below(stop))
      [[unlikely]] {
    stop = static_cast<unsigned>(__builtin_ctzll(stray));
    joined = false;
  }
  // Where the group ends inside a character (which stands alone), the next group starts
  // with it; where it ends at a byte that is not ASCII, that byte is not yet known, and the
  // last character waits as for a character that may join it. The first byte of a chunk
  // always starts a character.
  const bool groupEnd = stop == GroupBytes;
  joined |= groupEnd && (((covered | marks) >> GroupBytes & 1) || p[GroupBytes] >= 0x80);
  // The bytes that start no cluster.
  const std::uint64_t continues = bytesThatContinue | marks;
  // So do the known marks that join a break (up to the stop, which may now stand at a mark cut
  // short).
  const std::uint64_t afterBreaks = group.marks & group.known & Below(stop) & group.breaks << 1;
  marksAfterBreaks |= (afterBreaks & ~group.continueAt2) << 1;
  marksAfterBreaks |= (afterBreaks & group.continueAt2) << 2;
  const unsigned lastStart = HighestBit((~continues & Below(stop)) | 1);
  return {stop,  joined ? lastStart : stop,       groupEnd,  continues,
          extra, group.breaks | marksAfterBreaks, group.tabs};
}

// The display columns of the first K bytes of a group (K at the start of a character), where
// Extra marks the bytes of its characters that take no column of their own.
template <class Isa>
inline unsigned GroupColumns(unsigned k, std::uint64_t extra) {
  return k - Isa::Count(extra & Below(k));
}

}  // namespace

// The chunk scan puts each chunk's clusters on the line, from tab to tab: all at once where
// they fit; else as many as fit, the line wrapped, and the rest in turn.
template <class Isa>
const unsigned char* Utf8LineBuilder::ScanChunksWith(LineState& at, const unsigned char* p,
                                                     const unsigned char* end) {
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
    const Chunk chunk = FindChunk<Isa>(p, forms);
    const unsigned taken = chunk.taken;
    const std::uint64_t continues = chunk.continues;
    const std::uint64_t extra = chunk.extra;
    const std::uint64_t groupBreaks = chunk.breaks;
    if (taken == 0) break;
    // The chunk goes on the line a stretch at a time, from tab to tab. Masks of the clusters
    // not yet put are shifted down by the bytes put.
    std::uint64_t tabs = chunk.tabs & Below(taken);
    unsigned from = 0;
    for (;;) {
      const unsigned stretchEnd = tabs != 0 ? static_cast<unsigned>(__builtin_ctzll(tabs)) : taken;
      while (from < stretchEnd) {
        const unsigned left = stretchEnd - from;
        const std::uint64_t rest = extra >> from;
        const std::uint64_t restContinues = continues >> from;
        unsigned size = left;
        unsigned sizeColumns = GroupColumns<Isa>(size, rest);
        if (columns + sizeColumns > limit || length + size > MaxLineBytes) {
          // The first column byte (outside Extra) that no longer fits marks the cut, moved
          // back to the start of its cluster.
          const unsigned room = columns < limit ? limit - columns : 0;
          size = std::min(Isa::NthSetBit(~rest & Below(left), room, left), MaxLineBytes - length);
          if (size < left && (restContinues >> size & 1))
            size = size > 0 ? HighestBit(~restContinues & Below(size)) : 0;
          if (size == 0) {
            // Not even the first cluster fits: as for any cluster, the line is wrapped first,
            // and a cluster too wide for an empty line stands on it alone.
            unsigned first = 1;
            while (first < left && (restContinues >> first & 1)) ++first;
            const unsigned firstColumns = GroupColumns<Isa>(first, rest);
            while (length > 0 && (columns + firstColumns > limit || length + first > MaxLineBytes))
              wrap();
            if (columns + firstColumns <= limit && length + first <= MaxLineBytes) continue;
            size = first;
          }
        }
        // The whole group is stored; the bytes beyond Size lie past the line's end.
        Isa::CopyGroup(line_ + length, p + from);
        const std::uint64_t breaks = groupBreaks >> from & Below(size);
        if (breaks) {
          const unsigned lastBreak = HighestBit(breaks) + 1;
          breakEnd = length + lastBreak;
          breakColumns = columns + GroupColumns<Isa>(lastBreak, rest);
        }
        if (size != left) sizeColumns = GroupColumns<Isa>(size, rest);
        length += size;
        columns += sizeColumns;
        sourceColumn += sizeColumns;
        from += size;
        // Each cluster takes a column and a byte at least, so only the last one can fill the
        // line.
        if (columns >= limit || length >= MaxLineBytes) wrap();
      }
      if (from == taken) break;
      // The tab at From goes on the line as spaces, the last a break: here where they leave
      // the line short of full, else as plain bytes, which wraps it.
      const unsigned spaces = TabStop - sourceColumn % TabStop;
      if (columns + spaces < limit && length + spaces < MaxLineBytes) {
        std::memset(line_ + length, ' ', TabStop);
        length += spaces;
        columns += spaces;
        sourceColumn += spaces;
        breakEnd = length;
        breakColumns = columns;
      } else {
        at = {length, columns, breakEnd, breakColumns, sourceColumn};
        PutTab(at, spaces);
        length = at.length;
        columns = at.columns;
        breakEnd = at.breakEnd;
        breakColumns = at.breakColumns;
        sourceColumn = at.sourceColumn;
      }
      ++from;
      tabs &= tabs - 1;
    }
    p += taken;
    if (!chunk.groupEnd) break;
  }
  at = {length, columns, breakEnd, breakColumns, sourceColumn};
  forms_ = forms;
  return p;
}

}  // namespace book
#endif
