// Paging through a chapter of 1,000,000 lines in a window that fills a 200 x 60 screen, on the
// headless driver: each page key is handled, the whole screen repainted and handed to the
// driver, as the program's own loop does. "frames/s" counts the repaints. A page costs the same
// wherever it lands, so the benchmarks at the first lines and at the last ones must agree. A
// UTF-8 chapter full of clusters of several characters times the drawing of clusters.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "book/ChapterSection.h"
#include "dos/Heap.h"
#include "terminal/HeadlessDriver.h"
#include "tv/Desktop.h"
#include "tv/Program.h"
#include "views/ChapterWindow.h"
#include "views/SearchMarks.h"

using namespace book;
using namespace containers;
using namespace views;

namespace {

constexpr std::int32_t ChapterLines = 1000 * 1000;
constexpr int Cols = 200;
constexpr int Rows = 60;

// The chapter, made once: every line is as wide as the window's inside, so every cell of it
// shows text, and starts with its number.
ChapterSection& LongChapter() {
  static std::unique_ptr<ChapterSection> chapter = [] {
    auto c = ChapterSection::Init("Long");
    LargeStringCollection& lines = c->Lines();
    (void)lines.SetLimit(ChapterLines);
    std::string text(Cols - 2, 'x');
    for (std::int32_t i = 0; i < ChapterLines; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%07d ", static_cast<int>(i));
      std::memcpy(text.data(), number, 8);
      if (!lines.Insert(dos::NewStr(text))) std::abort();
    }
    return c;
  }();
  return *chapter;
}

// A UTF-8 chapter of Utf8Lines lines as wide as the window's inside, made once: letters with
// marks of their own and as separate characters, wide characters and an emoji with its skin
// tone, so that most cells of a page show a cluster of several characters.
constexpr std::int32_t Utf8Lines = 10 * 1000;
ChapterSection& Utf8Chapter() {
  static std::unique_ptr<ChapterSection> chapter = [] {
    auto c = ChapterSection::Init("UTF-8");
    c->SetUtf8(true);
    LargeStringCollection& lines = c->Lines();
    (void)lines.SetLimit(Utf8Lines);
    // 22 columns.
    const std::string piece =
        "Caf\u00E9 cafe\u0301 \u65E5\u672C \U0001F44D\U0001F3FD a\u0308\u0323 ";
    std::string pieces;
    for (int k = 0; k < (Cols - 2) / 22; ++k) pieces += piece;
    for (std::int32_t i = 0; i < Utf8Lines; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%07d ", static_cast<int>(i));
      if (!lines.Insert(dos::NewStr(number + pieces))) std::abort();
    }
    return c;
  }();
  return *chapter;
}

class PlainProgram : public tv::Program {
  friend class tv::Program;
};

// A program on a Cols x Rows headless screen with the chapter's window filling its desktop.
struct Screen {
  explicit Screen(ChapterSection& chapter = LongChapter()) {
    auto d = std::make_unique<tv::HeadlessDriver>(Cols, Rows);
    driver = d.get();
    driver->scriptEnd = tv::HeadlessDriver::ScriptEnd::Quit;
    tv::SetDriver(std::move(d));
    app = tv::Program::Create<PlainProgram>();
    if (!app) std::abort();
    auto w = ChapterWindow::Init(app->GetDesktop()->GetExtent(), &chapter);
    window = static_cast<ChapterWindow*>(app->InsertWindow(std::move(w)));
    if (!window) std::abort();
    app->Redraw();
  }
  ~Screen() {
    app.reset();
    tv::SetDriver(nullptr);
  }
  // Handles the key and repaints.
  void Press(std::uint16_t key) {
    driver->PushKey(key);
    app->ProcessEvents();
  }
  [[nodiscard]] std::int32_t Top() const { return window->Interior()->Delta().y; }

  tv::HeadlessDriver* driver = nullptr;
  std::unique_ptr<PlainProgram> app;
  ChapterWindow* window = nullptr;
};

// Page Down from the first line to the last of the Lines, then from the top again.
void PageThrough(benchmark::State& state, Screen& s, std::int32_t lines = ChapterLines) {
  for (auto _ : state) {
    if (s.Top() + Rows >= lines) {
      state.PauseTiming();
      s.window->Interior()->ScrollTo(0, 0);
      state.ResumeTiming();
    }
    s.Press(tv::kbPgDn);
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PageThroughChapter(benchmark::State& state) {
  Screen s;
  PageThrough(state, s);
}
BENCHMARK(BM_PageThroughChapter)->Unit(benchmark::kMicrosecond);

// The same with a search text marked all over every row (48 occurrences in each) and a hit.
void BM_PageThroughMarkedChapter(benchmark::State& state) {
  Screen s;
  SearchMarks marks;
  marks.SetText("XXXX");
  (void)marks.SetHit(LongChapter(), 0);
  s.window->Interior()->SetMarks(&marks);
  PageThrough(state, s);
}
BENCHMARK(BM_PageThroughMarkedChapter)->Unit(benchmark::kMicrosecond);

// The same through the UTF-8 chapter: every cell is drawn from its cluster.
void BM_PageThroughUtf8Chapter(benchmark::State& state) {
  Screen s(Utf8Chapter());
  PageThrough(state, s, Utf8Lines);
}
BENCHMARK(BM_PageThroughUtf8Chapter)->Unit(benchmark::kMicrosecond);

// Page Down and Page Up by turns from a given top line: the cost of a page there.
void BM_PageAtLine(benchmark::State& state) {
  Screen s;
  const auto top = static_cast<std::int32_t>(state.range(0));
  s.window->Interior()->ScrollTo(0, top);
  s.app->Redraw();
  bool down = true;
  for (auto _ : state) {
    s.Press(down ? tv::kbPgDn : tv::kbPgUp);
    down = !down;
  }
  if (s.Top() != top && s.Top() != top + s.window->Interior()->size.y - 1)
    state.SkipWithError("the view did not page by turns");
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The last top line is the chapter's end less the 56 lines inside the window; the page before
// it starts 55 lines higher, and paging between the two shows line 999,990.
BENCHMARK(BM_PageAtLine)
    ->Arg(10)
    ->Arg(ChapterLines / 2)
    ->Arg(ChapterLines - 56 - 55)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
