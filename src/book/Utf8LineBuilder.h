#pragma once
// The line builder of UTF-8 chapter text (WrapUtf8Text): it takes the text a block at a time,
// puts each grapheme cluster on the line being built and wraps the line when it is full.
//
// Its code is in these files, one idea each:
//   Utf8LineBuilder.cpp  the line and its one wrap step (Wrap, WrapStep.h), the puts of a
//                        cluster and of a run of plain bytes, and the character scan (Scan),
//                        which takes any text a cluster at a time and hands the long runs of
//                        simple text to the two quick scans;
//   Utf8AsciiScan.cpp    the ASCII scan (ScanAscii): text that is all ASCII, 16 bytes at a time;
//   Utf8ChunkScan.h      the chunk scan (ScanChunks): text of characters that stand alone,
//                        ASCII or not, with tabs and with marks that join them, 60 bytes at a
//                        time; built for SSE2 in Utf8ChunkScan.cpp, which chooses the build the
//                        processor runs, and for AVX2 and BMI2 in Utf8ChunkScanAvx2.cpp;
//   Utf8Wrap.cpp         the reading of the stream into blocks.
// The quick scans take only what they know to be the same as the character scan would make of
// it (the differential tests check each of them, and each build of the chunk scan, against a
// plain cluster-at-a-time reference), and
// give the rest back to it.
//
// The words the code uses:
//   plain         printable ASCII (0x20..0x7E): a byte that is one column and one cluster of
//                 its own, unless a character that joins it follows.
//   break         a space or a comma: a line may be broken after it. The line's last break is
//                 where the wrap step breaks it (breakEnd: the bytes up to and including it).
//   full          a line is full when its columns reach the width or its bytes the 255 that a
//                 stored line holds; a full line is wrapped before the next cluster goes on it,
//                 and a cluster that would take it past either limit wraps it first.
//   stands alone  a character that is a cluster of its own unless the next character joins it
//                 (text::Utf8StandsAlone): plain bytes, most letters, wide characters.
//   joins         a character that may make one cluster with the one before it
//                 (text::Utf8JoinsBefore): a mark, a joiner, a Hangul vowel or final jamo.
//   pending       the character scan's last character when it stands alone: it goes on the
//                 line once the next character is known not to join it (so each character is
//                 decoded once), and at the end of a block it waits for the next one.
//   kept back     the last bytes of a block (KeepBack), which wait for the next block, so that
//                 every cluster the scan takes is whole within the block.
//   group         bytes loaded and compared at once: 16 (one SSE2 register) in the puts and the
//                 ASCII scan, GroupBytes (60, four SSE2 registers or two AVX2 ones) in the
//                 chunk scan. A group is stored on the line whole; the bytes beyond those
//                 taken lie past the line's end, where the next store overwrites them (hence
//                 the line's room and Slack).
//   chunk         what the chunk scan takes of a group at once: its characters up to the first
//                 that it does not take (a control byte other than a tab, a character that does
//                 not stand alone, a sequence that is not valid UTF-8), all of them clusters of
//                 their own, or a character and a mark that joins it (and that the next
//                 character does not join).
//   form          a character's entry in the form table (text/Utf8FormTable.h), found from its
//                 bytes without decoding it: 0 for a character that the chunk scan does not
//                 take; else its continuation bytes (low four bits, as bits after its lead
//                 byte's) and its bytes beyond its columns (high four bits: "extra").
//   covered       the continuation bytes that a chunk's characters take by their forms; set
//                 against the continuation bytes the group has, they show a character short of
//                 its continuation bytes and a continuation byte that no character takes.
//   source column the column in the file's own line, before wrapping: tabs move to the next
//                 multiple of TabStop of it.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "book/LineStore.h"
#include "containers/LargeStringCollection.h"
#include "text/Utf8Cluster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {
class Utf8FormTable;
}

namespace book {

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

// A byte that is one column and one cluster on its own, unless a mark follows.
constexpr bool IsPlain(unsigned char c) {
  return c >= 0x20 && c < 0x7F;
}

// A byte after which a line may be broken.
constexpr bool IsBreak(unsigned char c) {
  return c == ' ' || c == ',';
}

#if defined(__SSE2__)
// A chunk's group: 60 bytes, four SSE2 registers.
constexpr unsigned GroupBytes = 60;
// The bytes a chunk reads: its group, the rest of a character that starts in it, whose
// continuation bytes are checked with the group's, and the group again from a cut in it.
constexpr std::ptrdiff_t ChunkRead = 2 * GroupBytes;

// Bit I tells whether byte I of V is a space or a comma.
inline unsigned BreakBits(__m128i v) {
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8(',')))));
}

// The bytes of V that are not plain, as 0xFF. Signed, bytes from 0x80 up are below 0x20 too.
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
  unsigned sourceColumn = 0;  // the source column, for tabs
};

class Utf8LineBuilder {
 public:
  Utf8LineBuilder(unsigned width, containers::LargeStringCollection& lines)
      : width_(width), store_(lines) {}

  // For the tests that compare each build of the quick scans with a plain reference: whether
  // the builders made from now on take the SSE2 build even where the processor runs the AVX2
  // one.
  static void SetSse2OnlyForTests(bool sse2Only) { sse2Only_.store(sse2Only); }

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
  // The scans keep the state in a local copy (At), so that it stays in registers while bytes
  // are stored into the line; the rare steps that store a line work on the member.
  //
  // Appends the run of plain bytes from P to End; the 16 bytes from End on can be read.
  void PutPlain(LineState& at, const unsigned char* p, const unsigned char* end);
  // Appends all but the last byte of the run of plain bytes at P (at most up to End), and
  // returns the run's length: the last byte waits, as the next character may join it.
  std::size_t PutPlainRun(LineState& at, const unsigned char* p, const unsigned char* end);
  // Appends the spaces of a tab: Spaces (1..TabStop) plain bytes.
  void PutTab(LineState& at, unsigned spaces);
#if defined(__SSE2__)
  // When the run of plain bytes at P (16 bytes readable) is shorter than 16 bytes, appends
  // all of it but its last byte and returns its length; otherwise appends nothing, returns 0.
  std::size_t PutShortRun(LineState& at, const unsigned char* p);
  // The ASCII scan (Utf8AsciiScan.cpp): takes the ASCII text from P on (plain bytes, CR, LF
  // and tabs) 16 bytes at a time, while 17 bytes are left before End, and returns where it
  // stopped: at a byte of another kind, or at the plain byte before a byte that is not ASCII,
  // which may join it.
  [[gnu::noinline]] const unsigned char* ScanAscii(LineState& at, const unsigned char* p,
                                                   const unsigned char* end);
  // The chunk scan (Utf8ChunkScan.cpp): takes the text from P on a chunk at a time while it
  // is made of characters that stand alone and ChunkRead bytes are left before End; returns
  // where it stopped: at a byte of another kind, or at the character before one that may join
  // it.
  [[gnu::noinline]] const unsigned char* ScanChunks(LineState& at, const unsigned char* p,
                                                    const unsigned char* end);
  // The chunk scan as built for the instruction set Isa (Utf8ChunkScan.h).
  template <class Isa>
  const unsigned char* ScanChunksWith(LineState& at, const unsigned char* p,
                                      const unsigned char* end);
#if defined(__x86_64__) || defined(__i386__)
  // The chunk scan built for processors with AVX2 and BMI2 (Utf8ChunkScanAvx2.cpp), and
  // whether this processor has them.
  const unsigned char* ScanChunksAvx2(LineState& at, const unsigned char* p,
                                      const unsigned char* end);
  static bool Avx2Usable();
#endif
  // Whether the chunk scan of a builder made now takes its AVX2 build.
  static bool UseAvx2();
#endif
  // Appends one cluster of Size bytes at P that takes Width columns.
  void Put(LineState& at, const unsigned char* p, unsigned size, unsigned width, bool isBreak);
  // The wrap step of a full line (WrapStep) on At.
  [[gnu::noinline]] void Wrap(LineState& at);
  void EndLine(LineState& at) {
    store_.Add(line_, at.length);
    at.length = at.columns = at.breakEnd = at.breakColumns = 0;
  }

  const unsigned width_;
#if defined(__SSE2__)
  const text::Utf8FormTable* forms_ = nullptr;  // the characters' forms, once a chunk needs them
  const bool avx2_ = UseAvx2();                 // whether the chunk scan takes its AVX2 build
#endif
  LineStore store_;
  // Room for a group to be stored whole at any length below the limit.
  unsigned char line_[MaxLineBytes + 64];
  LineState at_;
  bool afterCr_ = false;  // the last byte was a CR, so an LF now ends no line
  static inline std::atomic<bool> sse2Only_{false};
};

}  // namespace book
