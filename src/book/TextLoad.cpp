#include "book/TextLoad.h"

#include <algorithm>
#include <vector>

#include "book/LoadChapter.h"
#include "dos/Heap.h"
#include "dos/ParallelRun.h"

namespace book {

namespace {

// More threads than this load little faster: the kernel's work on the files and on fresh
// pages sets the pace.
constexpr unsigned MaxThreads = 4;

struct Outcome {
  bool openFailed = false;
  bool cutShort = false;
};

}  // namespace

std::size_t LoadTextInParallel(std::span<ChapterSection* const> chapters, std::uint8_t width,
                               BookReporter report) {
  const unsigned processors = dos::UsableProcessors();
  if (chapters.size() < 2 || processors < 2 || width == 0 || dos::HeapHasBudget() ||
      dos::LowMemory()) {
    return 0;
  }
  std::vector<Outcome> outcomes(chapters.size());
  // Each chapter is read from its held bytes or from its file by its host path: neither goes
  // through the program's drives, so the chapters open side by side too.
  auto load = [&](int index) {
    ChapterSection& chapter = *chapters[static_cast<std::size_t>(index)];
    Outcome& outcome = outcomes[static_cast<std::size_t>(index)];
    ChapterFile file = OpenChapterFile(width, chapter);
    outcome.openFailed = file.openFailed;
    (void)WrapChapterFile(width, chapter, file, &outcome.cutShort);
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
