#include "book/LoadChapter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <string_view>

#include "book/BookReport.h"
#include "book/DecompressedText.h"
#include "book/HostFileStream.h"
#include "book/LineStore.h"
#include "book/MarkdownReader.h"
#include "book/Utf8Wrap.h"
#include "book/WrapStep.h"
#include "dos/Cp437.h"
#include "dos/DosError.h"
#include "dos/Heap.h"
#include "dos/Path.h"
#include "objects/BufStream.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace containers;

namespace book {

namespace {

constexpr std::size_t ReadBufferSize = 32768;
// The blocks WrapText reads: no smaller than the stream's buffer, so that they go straight from
// the file into the block. The block lives on the stack, of which each thread that loads a
// chapter has its own: kept small, as a larger one reads no faster.
constexpr std::size_t ReadBlockSize = 32768;

// What a byte does to the line being built.
enum ByteKind : unsigned char { TextByte, BreakByte, CrByte, LfByte };

constexpr std::array<unsigned char, 256> MakeKinds() {
  std::array<unsigned char, 256> kinds{};
  kinds[' '] = BreakByte;
  kinds[','] = BreakByte;
  kinds['\t'] = BreakByte;  // becomes a space
  kinds['\r'] = CrByte;
  kinds['\n'] = LfByte;
  return kinds;
}
constexpr std::array<unsigned char, 256> ByteKinds = MakeKinds();

// Builds wrapped lines from the bytes of a text and appends them to a line collection.
class LineBuilder {
 public:
  LineBuilder(unsigned width, LargeStringCollection& lines) : width_(width), store_(lines) {}

  // Takes the bytes from P to End, in order, exactly as if they came one at a time.
  void Scan(const unsigned char* p, const unsigned char* end);

  // Appends what is left of the last line.
  void Finish() {
    if (length_ > 0) AddLine(line_, length_);
    length_ = 0;
  }

  // Ends the load (LineStore::Done).
  void Done() { store_.Done(); }

  // Tells how many bytes of text are to come (LineStore::Expect).
  void Expect(std::size_t bytes) { store_.Expect(bytes, width_); }
  // Tells how many bytes of the text are still to be read (LineStore::ExpectRest).
  void ExpectRest(std::size_t bytes) { store_.ExpectRest(bytes); }

  // Whether a line was dropped for lack of memory.
  [[nodiscard]] bool Refused() const { return store_.Refused(); }

 private:
  void AddLine(const unsigned char* text, unsigned length) { store_.Add(text, length); }

  const unsigned width_;
  LineStore store_;
  // The line being built, with room for a 16-byte store at any length below the width.
  unsigned char line_[256 + 16];
  unsigned length_ = 0;
  unsigned breakEnd_ = 0;  // length of the line up to and including its last break; 0: none
};

void LineBuilder::Scan(const unsigned char* p, const unsigned char* end) {
  // The state lives in locals so that the loop keeps it in registers.
  unsigned char* line = line_;
  unsigned length = length_;
  unsigned breakEnd = breakEnd_;
  const unsigned width = width_;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i tabToSpace = _mm_set1_epi8('\t' ^ ' ');
#endif
  while (p != end) {
#if defined(__SSE2__)
    if (end - p >= 16) {
      // Sixteen bytes at a time. First whole groups of text, while they fit below the width.
      while (width - length >= 16 && end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)))) break;
        v = _mm_xor_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, tab), tabToSpace));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + length), v);
        unsigned breaks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, comma))));
        if (breaks) breakEnd = length + 32 - static_cast<unsigned>(std::countl_zero(breaks));
        length += 16;
        p += 16;
      }
      if (length < width && end - p >= 16) {
        // Then one group up to the first CR or LF, and no further than the width. The bytes
        // are stored whole; those beyond what is taken lie past the line's end.
        const unsigned room = std::min(16u, width - length);
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(
                            _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)))) &
                        ((1u << room) - 1);
        const unsigned take = ends ? static_cast<unsigned>(std::countr_zero(ends)) : room;
        v = _mm_xor_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, tab), tabToSpace));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + length), v);
        unsigned breaks = static_cast<unsigned>(_mm_movemask_epi8(
                              _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, comma)))) &
                          ((1u << take) - 1);
        if (breaks) breakEnd = length + 32 - static_cast<unsigned>(std::countl_zero(breaks));
        length += take;
        p += take;
        if (ends) {
          // The taken bytes stopped short of the width, so no wrap is due.
          if (*p++ == '\r') {
            AddLine(line, length);
            length = 0;
            breakEnd = 0;
          }
          continue;
        }
      }
    } else
#endif
    {
      unsigned char c = *p++;
      unsigned char kind = ByteKinds[c];
      if (kind == CrByte) {
        AddLine(line, length);
        length = 0;
        breakEnd = 0;
        continue;
      }
      if (kind == LfByte) continue;
      line[length++] = c == '\t' ? ' ' : c;
      if (kind == BreakByte) breakEnd = length;
    }
    if (length != width) continue;
    // The line is full before the next byte is known: the wrap step. The rest holds no break,
    // since breakEnd marked the last one.
    length = WrapStep(store_, line, width, breakEnd);
    breakEnd = 0;
  }
  length_ = length;
  breakEnd_ = breakEnd;
}

// A Markdown chapter: its whole text (decompressed as Kind says) laid out as a document at
// Width. True when it was all read and laid out.
bool LoadMarkdown(std::uint8_t width, ChapterSection& section, objects::Stream& s, Compression kind,
                  bool* cutShort) {
  std::unique_ptr<DecompressedText> decompressed;
  std::string plain;
  std::string_view text;
  bool read = true;
  if (kind != Compression::None) {
    decompressed = DecompressedText::Init(s, kind);
    section.SetDamaged(decompressed->Damaged());
    read = !decompressed->Damaged();
    if (cutShort && decompressed->CutShort()) *cutShort = true;
    text = decompressed->Text();
  } else {
    const std::int64_t size = s.GetSize();
    plain.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
    s.Read(plain.data(), plain.size());
    read = s.Status == objects::stOk;
    text = plain;
  }
  const bool laidOut = RenderMarkdown(text, width, section.Lines(), section.Doc());
  if (cutShort && !laidOut) *cutShort = true;
  return read && laidOut;
}

}  // namespace

bool WrapText(std::uint8_t width, objects::Stream& s, LargeStringCollection& lines,
              bool* cutShort) {
  if (cutShort) *cutShort = false;
  if (width == 0) return s.Status == objects::stOk;
  LineBuilder builder(width, lines);
  const std::int64_t size = s.GetSize();
  std::int64_t read = s.GetPos();
  if (size > read) builder.Expect(static_cast<std::size_t>(size - read));
  static_assert(ReadBlockSize >= ReadBufferSize && ReadBlockSize <= 131072);
  unsigned char buffer[ReadBlockSize];
  while (s.Status == objects::stOk && read < size) {
    std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(size - read, ReadBlockSize));
    builder.ExpectRest(static_cast<std::size_t>(size - read));
    s.Read(buffer, n);
    if (s.Status == objects::stOk) {
      builder.Scan(buffer, buffer + n);
    } else {
      // The block failed somewhere inside; take it again byte by byte, so that every byte
      // before the failing one still counts, as it would when read one at a time.
      s.Reset();
      s.Seek(read);
      for (std::size_t i = 0; i < n && s.Status == objects::stOk; ++i) {
        unsigned char c;
        s.Read(&c, 1);
        if (s.Status == objects::stOk) builder.Scan(&c, &c + 1);
      }
    }
    read += static_cast<std::int64_t>(n);
  }
  builder.Finish();
  builder.Done();
  if (cutShort) *cutShort = builder.Refused();
  return s.Status == objects::stOk;
}

ChapterFile OpenChapterFile(std::uint8_t width, ChapterSection& section) {
  ChapterFile file;
  LargeStringCollection& lines = section.Lines();
  // A refused line of an earlier load must not keep this one from starting afresh.
  lines.ClearError();
  (void)lines.FreeAll();
  section.ClearDoc();
  section.SetWrapWidth(width);
  section.SetDamaged(false);
  std::unique_ptr<objects::Stream> held = section.TakeHeldText();
  if (width > 0 && section.WrapsToWindow()) {
    // Text without a book file is read from its held bytes, or from its file by the host path
    // its folder gave, whatever its length.
    if (held) {
      file.stream = std::move(held);
    } else {
      file.stream = HostFileStream::Open(section.SourcePath(), &file.cutShort);
      file.openFailed = !file.stream && !file.cutShort;
    }
    return file;
  }
  if (width == 0) return file;
  std::string name = section.ReadString("FILE");
  // The FILE path of a UTF-8 chapter is UTF-8 text; the system takes code page 437. A name
  // that code page 437 cannot hold names no file.
  if (section.Utf8()) {
    std::string dosName;
    if (!dos::Utf8ToCp437Exactly(name, dosName)) {
      file.openFailed = true;
      return file;
    }
    name = std::move(dosName);
  }
  name = dos::CutName(name);
  int error = 0;
  file.stream = objects::BufStream::Open(name, objects::stOpenRead, ReadBufferSize, &error);
  if (!file.stream) {
    // Lack of memory is no fault of the file: the chapter is cut short, and the caller tells.
    if (error == dos::deNotEnoughMemory) {
      file.cutShort = true;
    } else {
      file.openFailed = true;
    }
  }
  return file;
}

bool WrapChapterFile(std::uint8_t width, ChapterSection& section, ChapterFile& file,
                     bool* cutShort) {
  if (cutShort) *cutShort = file.cutShort;
  if (!file.stream) return false;
  LargeStringCollection& lines = section.Lines();
  if (section.WrapsToWindow()) {
    // Text without a book file may be compressed: its first bytes say so.
    char head[6] = {};
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(file.stream->GetSize(), 6));
    file.stream->Read(head, n);
    file.stream->Seek(0);
    const Compression kind = CompressionOf({head, n});
    if (IsMarkdownName(section.SourcePath()))
      return LoadMarkdown(width, section, *file.stream, kind, cutShort);
    if (file.stream->Status == objects::stOk && kind != Compression::None) {
      std::unique_ptr<DecompressedText> text = DecompressedText::Init(*file.stream, kind);
      section.SetDamaged(text->Damaged());
      const bool read = WrapUtf8Text(width, *text, lines, cutShort);
      if (cutShort) *cutShort = *cutShort || text->CutShort();
      return read && !text->Damaged();
    }
  }
  if (section.Utf8()) return WrapUtf8Text(width, *file.stream, lines, cutShort);
  return WrapText(width, *file.stream, lines, cutShort);
}

bool LoadChapter(std::uint8_t width, ChapterSection& section, bool* cutShort, BookReporter report) {
  ChapterFile file = OpenChapterFile(width, section);
  if (file.openFailed) report(ReportKind::ErrorCancel, ChapterOpenError);
  return WrapChapterFile(width, section, file, cutShort);
}

}  // namespace book
