#include "book/ParallelLoad.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "book/LoadChapter.h"
#include "dos/Heap.h"
#include "dos/ParallelRun.h"

namespace book {

namespace {

// More threads than this load little faster (the kernel's clearing of fresh pages and copying
// from the page cache set the pace), and each costs memory of its own while it runs.
constexpr unsigned MaxThreads = 4;

struct Outcome {
  bool openFailed = false;
  bool cutShort = false;
};

}  // namespace

std::size_t LoadInParallel(std::span<ChapterSection* const> chapters, std::uint8_t width,
                           BookReporter report) {
  const unsigned processors = dos::UsableProcessors();
  if (chapters.size() < 2 || processors < 2 || width == 0 || dos::HeapHasBudget() ||
      dos::LowMemory()) {
    return 0;
  }
  std::vector<Outcome> outcomes(chapters.size());
  // Files are opened one at a time: finding a file goes through the host's directories and the
  // program's drives, which are not made for threads. The wraps run side by side.
  std::mutex opening;
  auto load = [&](int index) {
    ChapterSection& chapter = *chapters[static_cast<std::size_t>(index)];
    Outcome& outcome = outcomes[static_cast<std::size_t>(index)];
    ChapterFile file;
    {
      const std::lock_guard lock(opening);
      file = OpenChapterFile(width, chapter);
    }
    outcome.openFailed = file.openFailed;
    (void)WrapChapterFile(width, chapter, file, &outcome.cutShort);
    const std::lock_guard lock(opening);
    file.stream.reset();
  };
  (void)dos::RunInParallel(static_cast<int>(chapters.size()), std::min(processors, MaxThreads),
                           load);
  // From the first chapter that ran short on, the loads are done again one at a time, with
  // the memory of the later ones given back first.
  const auto shortage =
      std::find_if(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.cutShort; });
  const auto loaded = static_cast<std::size_t>(shortage - outcomes.begin());
  for (std::size_t i = loaded; i < chapters.size(); ++i) {
    chapters[i]->Lines().ClearError();
    (void)chapters[i]->Lines().FreeAll();
  }
  for (std::size_t i = 0; i < loaded; ++i) {
    if (outcomes[i].openFailed) report(ReportKind::ErrorCancel, ChapterOpenError);
  }
  return loaded;
}

}  // namespace book
