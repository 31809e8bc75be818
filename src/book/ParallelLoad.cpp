#include "book/ParallelLoad.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "book/FileRangeStream.h"
#include "book/LoadChapter.h"
#include "book/Utf8Wrap.h"
#include "containers/LargeStringCollection.h"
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

ParallelLoadTestHooks hooks;

// One chapter of the load.
struct ChapterJob {
  std::unique_ptr<dos::File> file;
  std::int64_t size = 0;
  std::vector<std::int64_t> starts;  // where each piece starts, the first at 0
  bool openFailed = false;           // to be reported
  bool cutShort = false;             // memory ran short
  std::atomic<int> piecesLeft{0};    // the last piece to end closes the file
};

// One stretch of a chapter, wrapped into its own lines: the chapter's for its first piece.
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

// Opens the chapter's file and finds where its pieces start. A name that is there as spelled
// is opened on this thread; any other is looked up under Opening, as finding it goes through
// the host's directories and the program's drives, which are not made for threads.
void OpenChapter(std::uint8_t width, ChapterSection& chapter, ChapterJob& job,
                 std::mutex& opening) {
  const std::string name = dos::CutName(chapter.ReadString("FILE"));
  job.file = dos::File::OpenExact(name);
  if (!job.file) {
    const std::lock_guard lock(opening);
    int error = 0;
    job.file = dos::File::Open(name, dos::FileMode::ReadOnly, &error);
    if (!job.file) {
      // Lack of memory is no fault of the file: the chapter is cut short, and the caller tells.
      if (error == dos::deNotEnoughMemory) {
        job.cutShort = true;
      } else {
        job.openFailed = true;
      }
      return;
    }
  }
  job.size = std::max<std::int64_t>(job.file->Size(), 0);
  job.starts.push_back(0);
  const std::int64_t piece = hooks.pieceBytes > 0 ? hooks.pieceBytes : PieceBytes;
  if (width == 0 || job.size < 2 * piece) return;
  for (std::int64_t target = piece; target + piece / 2 < job.size;) {
    const std::int64_t start = PieceStart(*job.file, target, job.size, chapter.Utf8());
    if (start < 0) break;
    job.starts.push_back(start);
    target = start + piece;
  }
}

}  // namespace

void SetParallelLoadTestHooks(const ParallelLoadTestHooks& testHooks) {
  hooks = testHooks;
}

std::size_t LoadInParallel(std::span<ChapterSection* const> chapters, std::uint8_t width,
                           BookReporter report) {
  const unsigned processors = dos::UsableProcessors();
  if (chapters.empty() || width == 0) return 0;
  // On one processor the same load runs on the calling thread alone: its way of opening the
  // files and of reading them is the faster one there too.
  if (!hooks.always && (dos::HeapHasBudget() || dos::LowMemory())) return 0;
  const unsigned threads = std::min(processors, MaxThreads);

  std::vector<ChapterJob> jobs(chapters.size());
  std::mutex opening;
  auto open = [&](int index) {
    const auto i = static_cast<std::size_t>(index);
    OpenChapter(width, *chapters[i], jobs[i], opening);
  };
  (void)dos::RunInParallel(static_cast<int>(chapters.size()), threads, open);

  // The pieces, in the chapters' order.
  std::vector<Piece> pieces;
  std::size_t textBytes = 0;
  for (std::size_t c = 0; c < jobs.size(); ++c) {
    ChapterJob& job = jobs[c];
    textBytes += static_cast<std::size_t>(job.size);
    job.piecesLeft = static_cast<int>(job.starts.size());
    for (std::size_t p = 0; p < job.starts.size(); ++p) {
      Piece piece;
      piece.chapter = c;
      piece.start = job.starts[p];
      piece.end = p + 1 < job.starts.size() ? job.starts[p + 1] : job.size;
      pieces.push_back(std::move(piece));
    }
  }
  // One chapter that is not cut into pieces loads as fast one at a time.
  bool sideBySide = pieces.size() >= 2 || hooks.always;
  // Under an address-space limit the chapters load side by side only where memory cannot run
  // short however many lines the text makes (each byte a line: its text, its slot, and the slot
  // again while a piece's lines join its chapter's): otherwise they load one after the other,
  // whose outcome at that limit is then the outcome, to the line.
  if (const std::optional<std::size_t> left = dos::AddressSpaceLeft(); left && !hooks.always) {
    const std::size_t worst = textBytes * (2 + 2 * LargeStringCollection::SlotSize) + LoadSlack;
    sideBySide = sideBySide && worst <= *left;
  }
  for (Piece& piece : pieces) {
    if (!sideBySide) break;
    if (piece.start == 0) continue;
    piece.lines = LargeStringCollection::Init(10, 10);
    if (!piece.lines) sideBySide = false;
  }
  if (!sideBySide) {
    for (ChapterJob& job : jobs) job.file.reset();
    return 0;
  }
  for (ChapterSection* chapter : chapters) {
    // A refused line of an earlier load must not keep this one from starting afresh.
    chapter->Lines().ClearError();
    (void)chapter->Lines().FreeAll();
  }

  auto wrap = [&](int index) {
    Piece& piece = pieces[static_cast<std::size_t>(index)];
    ChapterJob& job = jobs[piece.chapter];
    ChapterSection& chapter = *chapters[piece.chapter];
    if (job.file) {
      FileRangeStream s(*job.file, piece.start, piece.end);
      LargeStringCollection& lines = piece.lines ? *piece.lines : chapter.Lines();
      piece.readOk = chapter.Utf8() ? WrapUtf8Text(width, s, lines, &piece.cutShort)
                                    : WrapText(width, s, lines, &piece.cutShort);
      if (static_cast<int>(piece.chapter) == hooks.shortChapter) piece.cutShort = true;
    }
    if (job.piecesLeft.fetch_sub(1) == 1) job.file.reset();
  };
  (void)dos::RunInParallel(static_cast<int>(pieces.size()), threads, wrap);

  // Each chapter's pieces join its lines in order. A piece that ran short, or whose file could
  // not be read to its end, ends the chapter as it would have ended read in one go: the pieces
  // after it are dropped.
  for (std::size_t c = 0, p = 0; c < jobs.size(); ++c) {
    ChapterJob& job = jobs[c];
    bool ended = job.cutShort || job.openFailed;
    for (; p < pieces.size() && pieces[p].chapter == c; ++p) {
      Piece& piece = pieces[p];
      if (!ended && piece.lines && !chapters[c]->Lines().AppendAll(*piece.lines)) {
        job.cutShort = true;
      }
      piece.lines.reset();
      job.cutShort = job.cutShort || (!ended && piece.cutShort);
      ended = ended || job.cutShort || !piece.readOk;
    }
  }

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

}  // namespace book
