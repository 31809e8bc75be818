#include "book/ParallelLoad.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/DecompressedText.h"
#include "book/FileRangeStream.h"
#include "book/LoadChapter.h"
#include "book/MarkdownReader.h"
#include "book/Utf8Wrap.h"
#include "containers/LargeStringCollection.h"
#include "dos/Cp437.h"
#include "dos/DosError.h"
#include "dos/File.h"
#include "dos/Heap.h"
#include "dos/ParallelRun.h"
#include "dos/Path.h"

using namespace containers;

namespace book {

namespace {

// More threads than this load little faster (the kernel's clearing of fresh pages and copying
// from the page cache set the pace), and each costs memory of its own while it runs.
constexpr unsigned MaxThreads = 4;

// A chapter of at least two pieces' size is wrapped in pieces of about this size side by side:
// small enough that a long chapter keeps every thread busy to the end, large enough that a
// piece's own costs (its lines' collection, the join) do not count.
constexpr std::int64_t PieceBytes = std::int64_t{4} << 20;
// Bytes read at a time while looking for the line end where a piece may start.
constexpr std::size_t EdgeBlock = 4096;
// Room besides the text that the load is sure not to go beyond: the threads' stacks, the
// collections' directories, what the host allocator keeps for itself.
constexpr std::size_t LoadSlack = std::size_t{64} << 20;
// Long chapters whose files stay open for their pieces. The files of the others are open only
// while each is read; so few descriptors are open at once that the table of them never grows
// (which, in a program with several threads, waits for every processor).
constexpr int MaxChaptersInPieces = 16;

ParallelLoadTestHooks hooks;

// One chapter of the load: a few bytes, as a book may have thousands, all alive at once.
struct ChapterJob {
  bool openFailed = false;    // to be reported
  bool cutShort = false;      // memory ran short
  std::int8_t inPieces = -1;  // where it is among the chapters wrapped in pieces; -1: not one
};

// A chapter wrapped in pieces.
struct ChapterInPieces {
  std::unique_ptr<dos::File> file;  // open while its pieces are to be read
  std::int64_t size = 0;
  std::vector<std::int64_t> starts;  // where each piece starts, the first at 0
  std::atomic<int> piecesLeft{0};    // the last piece to end closes the file
};
using ChaptersInPieces = std::array<ChapterInPieces, MaxChaptersInPieces>;

// One stretch of a long chapter, wrapped into its own lines: the chapter's for its first piece.
struct Piece {
  std::size_t chapter = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::unique_ptr<LargeStringCollection> lines;  // null for a chapter's first piece
  bool cutShort = false;
  bool readOk = true;
};

// Where a piece may start at or after Target and before Limit: right after a line end from
// which the text goes on as it would in a file of its own. For DOS text that is after a CR; for
// UTF-8 text after an LF (a CR before it is one line end with it) and not before the bytes of a
// byte-order mark, which a stream's start skips. -1 when there is none.
std::int64_t PieceStart(dos::File& file, std::int64_t target, std::int64_t limit, bool utf8) {
  const unsigned char lineEnd = utf8 ? '\n' : '\r';
  unsigned char block[EdgeBlock + 1];
  for (std::int64_t at = target; at < limit;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(EdgeBlock + 1, limit - at));
    if (n < 2) break;
    std::size_t done = 0;
    if (file.ReadAt(at, block, n, done) != dos::deOk) return -1;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (block[i] == lineEnd && !(utf8 && block[i + 1] == 0xEF)) {
        return at + static_cast<std::int64_t>(i) + 1;
      }
    }
    at += static_cast<std::int64_t>(n) - 1;
  }
  return -1;
}

// Opens the chapter's file. A name that is there as spelled is opened on this thread; any other
// is looked up under Opening, as finding it goes through the host's directories and the
// program's drives, which are not made for threads. Null when it cannot be opened, with
// OpenFailed or CutShort set as the reason is.
std::unique_ptr<dos::File> OpenChapterText(const ChapterSection& chapter, std::mutex& opening,
                                           std::int64_t& size, bool& openFailed, bool& cutShort) {
  std::string name = chapter.ReadString("FILE");
  // The FILE path of a UTF-8 chapter is UTF-8 text, the system takes code page 437, as the load
  // one at a time has it: a name that code page 437 cannot hold names no file.
  if (chapter.Utf8()) {
    std::string dosName;
    if (!dos::Utf8ToCp437Exactly(name, dosName)) {
      openFailed = true;
      return nullptr;
    }
    name = std::move(dosName);
  }
  name = dos::CutName(name);
  std::unique_ptr<dos::File> file = dos::File::OpenExact(name, &size);
  if (file) return file;
  const std::lock_guard lock(opening);
  int error = 0;
  file = dos::File::Open(name, dos::FileMode::ReadOnly, &error);
  // Lack of memory is no fault of the file: the chapter is cut short, and the caller tells.
  if (!file) (error == dos::deNotEnoughMemory ? cutShort : openFailed) = true;
  if (file) size = std::max<std::int64_t>(file->Size(), 0);
  return file;
}

// Opens the file of text without a book file by its host path, which its folder spelled as the
// disk does: no lookup, so on any thread. Null when it cannot be opened, with OpenFailed or
// CutShort set as the reason is.
std::unique_ptr<dos::File> OpenHostText(const ChapterSection& chapter, std::int64_t& size,
                                        bool& openFailed, bool& cutShort) {
  bool outOfMemory = false;
  std::unique_ptr<dos::File> file = dos::File::OpenHost(chapter.SourcePath(), &size, &outOfMemory);
  if (!file) (outOfMemory ? cutShort : openFailed) = true;
  return file;
}

// Whether the text of File (Size bytes) is compressed, as its first bytes say. Unreadable
// first bytes count as compressed: the chapter is then read whole, as one stream, whose load
// deals with the fault as a load one at a time does.
bool StartsCompressed(dos::File& file, std::int64_t size) {
  char head[6] = {};
  const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size, sizeof head));
  std::size_t done = 0;
  if (n > 0 && file.ReadAt(0, head, n, done) != dos::deOk) return true;
  return CompressionOf({head, n}) != Compression::None;
}

// Text without a book file that is read whole, as one piece: held bytes (which no file read
// can split), Markdown (laid out as one document). Compressed text is too, but only its first
// bytes tell.
bool ReadWhole(const ChapterSection& chapter) {
  return chapter.HasHeldText() || IsMarkdownName(chapter.SourcePath());
}

// Lines for a piece of Bytes bytes wrapped at Width, with room from the start for the lines
// that much text makes as a rule (each at least half the width): taken in one step, rather than
// a block at a time, where each step makes the block before it again. The blocks not used are
// given back at the end of the piece's wrap; the last one used stays whole, as the lines are to
// join the chapter's. (Room rounded up to whole blocks was tried: one long chapter then loaded
// 14 % slower on two processors.) Null when not even small lines can be had.
std::unique_ptr<LargeStringCollection> PieceLines(std::int64_t bytes, std::uint8_t width) {
  const std::int64_t lines = bytes / std::max(1, width / 2) + 1;
  const auto limit =
      static_cast<std::int32_t>(std::min<std::int64_t>(lines, LargeStringCollection::MaxLimit));
  std::unique_ptr<LargeStringCollection> made = LargeStringCollection::Init(limit, 10);
  if (!made) made = LargeStringCollection::Init(10, 10);
  if (made) made->SetJoinsAnother();
  return made;
}

// Wraps the bytes from Start to End of File into Lines, as the chapter's text kind is.
bool WrapStretch(std::uint8_t width, const ChapterSection& chapter, dos::File& file,
                 std::int64_t start, std::int64_t end, LargeStringCollection& lines,
                 bool& cutShort) {
  FileRangeStream s(file, start, end);
  return chapter.Utf8() ? WrapUtf8Text(width, s, lines, &cutShort)
                        : WrapText(width, s, lines, &cutShort);
}

// The first step of a chapter's load: its lines freed and its file opened; a short chapter is
// then wrapped whole and its file closed, a long one is left open with the places its pieces
// start, in InPieces. Text without a book file that is held, Markdown or compressed is read
// whole, as the load one at a time reads it. BigChapters counts the chapters left in pieces.
void LoadOrCut(std::uint8_t width, ChapterSection& chapter, ChapterJob& job, int index,
               std::mutex& opening, std::atomic<int>& bigChapters, ChaptersInPieces& inPieces) {
  LargeStringCollection& lines = chapter.Lines();
  chapter.BeginLoad(width);
  const bool shortHook = index == hooks.shortChapter;
  std::unique_ptr<dos::File> file;
  std::int64_t size = 0;
  if (chapter.WrapsToWindow()) {
    if (ReadWhole(chapter)) {
      ChapterFile whole = OpenChapterFile(width, chapter);
      job.openFailed = whole.openFailed;
      (void)WrapChapterFile(width, chapter, whole, &job.cutShort);
      job.cutShort = job.cutShort || shortHook;
      return;
    }
    file = OpenHostText(chapter, size, job.openFailed, job.cutShort);
    if (!file) return;
    if (StartsCompressed(*file, size)) {
      ChapterFile whole;
      whole.stream = std::make_unique<FileRangeStream>(*file, 0, size);
      (void)WrapChapterFile(width, chapter, whole, &job.cutShort);
      job.cutShort = job.cutShort || shortHook;
      return;
    }
  } else {
    file = OpenChapterText(chapter, opening, size, job.openFailed, job.cutShort);
    if (!file) return;
  }
  const std::int64_t piece = hooks.pieceBytes > 0 ? hooks.pieceBytes : PieceBytes;
  if (size >= 2 * piece) {
    const int slot = bigChapters.fetch_add(1);
    if (slot < MaxChaptersInPieces) {
      ChapterInPieces& big = inPieces[static_cast<std::size_t>(slot)];
      job.inPieces = static_cast<std::int8_t>(slot);
      big.size = size;
      big.starts.push_back(0);
      for (std::int64_t target = piece; target + piece / 2 < size;) {
        const std::int64_t start = PieceStart(*file, target, size, chapter.Utf8());
        if (start < 0) break;
        big.starts.push_back(start);
        target = start + piece;
      }
      big.file = std::move(file);
      return;
    }
  }
  // Whether the file was read to its end is not asked for, as it is not of a load one at a time.
  (void)WrapStretch(width, chapter, *file, 0, size, lines, job.cutShort);
  job.cutShort = job.cutShort || shortHook;
}

// The size of the chapter's text as it is to be wrapped, found before the load; 0 for a file
// that cannot be opened (it loads nothing). None where the size cannot be known ahead: the text
// of a compressed file (which may expand beyond any bound: a decompression bomb), and Markdown,
// whose document takes memory of its own beside the lines.
std::optional<std::int64_t> TextSize(const ChapterSection& chapter, std::mutex& opening) {
  bool openFailed = false;
  bool cutShort = false;
  std::int64_t size = 0;
  if (!chapter.WrapsToWindow()) {
    return OpenChapterText(chapter, opening, size, openFailed, cutShort) ? size : 0;
  }
  if (IsMarkdownName(chapter.SourcePath())) return std::nullopt;
  if (chapter.HasHeldText()) {
    const std::string_view held = chapter.HeldBytes();
    if (CompressionOf(held.substr(0, 6)) != Compression::None) return std::nullopt;
    return static_cast<std::int64_t>(held.size());
  }
  std::unique_ptr<dos::File> file = OpenHostText(chapter, size, openFailed, cutShort);
  if (!file) return 0;
  if (StartsCompressed(*file, size)) return std::nullopt;
  return size;
}

// Whether the chapters' texts, under an address-space limit, surely fit in what is left of it
// however many lines they make (each byte a line: its text, its slot, and the slot again while
// a piece's lines join its chapter's). Their sizes are found one file after the other; a text
// whose size is not known ahead never surely fits.
bool SurelyFits(std::span<ChapterSection* const> chapters, std::size_t left) {
  std::mutex opening;
  std::size_t textBytes = 0;
  for (const ChapterSection* chapter : chapters) {
    const std::optional<std::int64_t> size = TextSize(*chapter, opening);
    if (!size) return false;
    textBytes += static_cast<std::size_t>(*size);
    if (textBytes > left) return false;
  }
  return textBytes * (2 + 2 * LargeStringCollection::SlotSize) + LoadSlack <= left;
}

// Whether the chapters load side by side: not under a heap budget nor when the heap is low.
// Under an address-space limit only where memory cannot run short: otherwise they load one
// after the other, whose outcome at that limit is then the outcome, to the line.
bool LoadsSideBySide(std::span<ChapterSection* const> chapters) {
  if (hooks.always) return true;
  if (dos::HeapHasBudget() || dos::LowMemory()) return false;
  const std::optional<std::size_t> left = dos::AddressSpaceLeft();
  return !left || SurelyFits(chapters, *left);
}

}  // namespace

void SetParallelLoadTestHooks(const ParallelLoadTestHooks& testHooks) {
  hooks = testHooks;
}

std::size_t LoadInParallel(std::span<ChapterSection* const> chapters, std::uint8_t width,
                           BookReporter report) {
  if (chapters.empty() || width == 0 || !LoadsSideBySide(chapters)) return 0;
  // On one processor the same load runs on the calling thread alone: its way of opening the
  // files and of reading them is the faster one there too.
  const unsigned threads = std::min(dos::UsableProcessors(), MaxThreads);

  std::vector<ChapterJob> jobs(chapters.size());
  auto inPieces = std::make_unique<ChaptersInPieces>();
  std::mutex opening;
  std::atomic<int> bigChapters{0};
  auto loadOrCut = [&](int index) {
    const auto i = static_cast<std::size_t>(index);
    LoadOrCut(width, *chapters[i], jobs[i], index, opening, bigChapters, *inPieces);
  };
  (void)dos::RunInParallel(static_cast<int>(chapters.size()), threads, loadOrCut);

  // The long chapters' pieces, in the chapters' order.
  std::vector<Piece> pieces;
  for (std::size_t c = 0; c < jobs.size(); ++c) {
    if (jobs[c].inPieces < 0) continue;
    ChapterInPieces& job = (*inPieces)[static_cast<std::size_t>(jobs[c].inPieces)];
    job.piecesLeft = static_cast<int>(job.starts.size());
    for (std::size_t p = 0; p < job.starts.size(); ++p) {
      Piece piece;
      piece.chapter = c;
      piece.start = job.starts[p];
      piece.end = p + 1 < job.starts.size() ? job.starts[p + 1] : job.size;
      // Lines of their own, which join the chapter's at the end; the first piece's too, so
      // that the chapter's slots (a chapter wrapped again holds those of its old lines) stay
      // for the join rather than being cut to the first piece's lines. Without them the first
      // piece takes the chapter's lines, and a later piece's stretch is read by the one before.
      piece.lines = PieceLines(piece.end - piece.start, width);
      if (p > 0 && !piece.lines) {
        job.starts.resize(p);
        job.piecesLeft = static_cast<int>(p);
        pieces.back().end = job.size;
        break;
      }
      pieces.push_back(std::move(piece));
    }
  }
  auto wrap = [&](int index) {
    Piece& piece = pieces[static_cast<std::size_t>(index)];
    ChapterInPieces& job = (*inPieces)[static_cast<std::size_t>(jobs[piece.chapter].inPieces)];
    ChapterSection& chapter = *chapters[piece.chapter];
    LargeStringCollection& lines = piece.lines ? *piece.lines : chapter.Lines();
    piece.readOk =
        WrapStretch(width, chapter, *job.file, piece.start, piece.end, lines, piece.cutShort);
    if (static_cast<int>(piece.chapter) == hooks.shortChapter) piece.cutShort = true;
    if (job.piecesLeft.fetch_sub(1) == 1) job.file.reset();
  };
  if (!pieces.empty()) (void)dos::RunInParallel(static_cast<int>(pieces.size()), threads, wrap);

  // Each chapter's pieces join its lines in order, their slots copied side by side. A piece
  // that ran short, or whose file could not be read to its end, ends the chapter as it would
  // have ended read in one go: the pieces after it are dropped. A chapter that ran short is
  // loaded again below, so its pieces need not join. A chapter that joined them keeps where
  // each starts, in its file and in its lines.
  std::vector<LargeStringCollection*> parts;
  for (std::size_t p = 0; p < pieces.size();) {
    const std::size_t c = pieces[p].chapter;
    ChapterJob& job = jobs[c];
    LargeStringCollection& lines = chapters[c]->Lines();
    parts.clear();
    auto stretches = std::make_unique<std::vector<ChapterSection::Stretch>>();
    std::int32_t line = 0;
    bool ended = false;
    for (; p < pieces.size() && pieces[p].chapter == c; ++p) {
      Piece& piece = pieces[p];
      if (!ended) {
        stretches->push_back({piece.start, line});
        line += piece.lines ? piece.lines->Count() : lines.Count();
        if (piece.lines) parts.push_back(piece.lines.get());
      }
      job.cutShort = job.cutShort || (!ended && piece.cutShort);
      ended = ended || job.cutShort || !piece.readOk;
    }
    if (!job.cutShort && !lines.AppendAll(parts, threads)) job.cutShort = true;
    if (!job.cutShort) chapters[c]->SetStretches(std::move(stretches));
  }
  pieces.clear();

  // From the first chapter that ran short on, the loads are done again one at a time, with
  // the memory of the later ones given back first.
  const auto shortage =
      std::find_if(jobs.begin(), jobs.end(), [](const ChapterJob& j) { return j.cutShort; });
  const auto loaded = static_cast<std::size_t>(shortage - jobs.begin());
  for (std::size_t i = loaded; i < chapters.size(); ++i) {
    chapters[i]->Lines().ClearError();
    (void)chapters[i]->Lines().FreeAll();
  }
  for (std::size_t i = 0; i < loaded; ++i) {
    if (jobs[i].openFailed) report(ReportKind::ErrorCancel, ChapterOpenError);
  }
  return loaded;
}

bool LoadChapters(std::span<ChapterSection* const> chapters, std::uint8_t width,
                  BookReporter report) {
  const std::size_t loaded = LoadInParallel(chapters, width, report);
  // What the parallel load left (all of it, or from where memory ran short), one at a time.
  bool cutShort = false;
  for (std::size_t i = loaded; i < chapters.size(); ++i) {
    bool chapterCutShort = false;
    (void)LoadChapter(width, *chapters[i], &chapterCutShort, report);
    if (chapterCutShort && !cutShort) {
      // The text kept for later chapters gives its memory back: they read their files.
      for (std::size_t j = i + 1; j < chapters.size(); ++j) chapters[j]->TakeHeldText().reset();
    }
    cutShort = cutShort || chapterCutShort;
  }
  return cutShort;
}

bool WrapChapterAgain(ChapterSection& chapter, std::uint8_t width) {
  return WrapChapterAgain(chapter, width, {});
}

bool WrapChapterAgain(ChapterSection& chapter, std::uint8_t width, std::span<LinePlace> places) {
  ChapterSection* const one[] = {&chapter};
  LargeStringCollection& lines = chapter.Lines();
  // Each place as counted from the start of its stretch (the last that starts at or before
  // its line), when the text is to be cut in the same stretches again.
  const std::span<const ChapterSection::Stretch> old = chapter.Stretches();
  const bool inStretches = !old.empty() && old.back().line <= lines.Count() && LoadsSideBySide(one);
  struct Kept {
    TextPlace place;
    std::size_t stretch = 0;
    std::int64_t start = 0;
  };
  std::vector<Kept> kept(places.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    Kept& k = kept[i];
    if (inStretches) {
      const auto after = std::upper_bound(
          old.begin(), old.end(), places[i].line,
          [](std::int32_t line, const ChapterSection::Stretch& s) { return line < s.line; });
      k.stretch = static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - old.begin() - 1, 0));
      k.start = old[k.stretch].start;
    }
    k.place = PlaceOf(lines, places[i].line, places[i].byte, inStretches ? old[k.stretch].line : 0);
  }

  bool cutShort = false;
  if (dos::AddressSpaceLeft()) {
    // Under an address-space limit the old pages are given back as they are freed: kept, they
    // would hold room that the new text's slabs may need.
    cutShort = LoadChapters(one, width, IgnoreReports);
  } else {
    const dos::HeapRegionReuse reuse;
    // The old lines go first, their regions kept for the new text: at once where they came
    // from pieces (whose lines are their own strings or empty), else on the load's threads (the
    // load would free them on one).
    lines.ClearError();
    if (!old.empty()) {
      (void)lines.FreeAllOwn();
    } else {
      (void)lines.FreeAll(std::min(dos::UsableProcessors(), MaxThreads));
    }
    cutShort = LoadChapters(one, width, IgnoreReports);
  }

  const std::span<const ChapterSection::Stretch> now = chapter.Stretches();
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Kept& k = kept[i];
    if (!inStretches) {
      places[i] = LineOf(lines, k.place);
    } else if (k.stretch < now.size() && now[k.stretch].start == k.start) {
      places[i] = LineOf(lines, k.place, now[k.stretch].line);
    } else {
      places[i] = {std::clamp(places[i].line, 0, std::max(lines.Count() - 1, 0)), 0};
    }
  }
  return cutShort;
}

}  // namespace book
