// Following a link of an info manual on the headless driver, as the viewer does for Enter: the
// key handled, the target node's window opened (or brought to the front) at its place and what
// changed painted, then Alt+Left back, painted again. One iteration is both; the goal is 5 ms for
// each, so 10 ms an iteration. The manual is the machine's coreutils.info.gz (skipped when absent),
// its Top node, whose menu links to the chapters of the manual.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "terminal/HeadlessDriver.h"
#include "tv/Desktop.h"
#include "viewer/ViewerApp.h"
#include "viewer/ViewerCommands.h"
#include "views/ChapterWindow.h"

namespace {

constexpr const char* Manual = "/usr/share/info/coreutils.info.gz";

void BM_FollowInfoLinkAndBack(benchmark::State& state) {
  if (!std::filesystem::exists(Manual)) {
    state.SkipWithError("no /usr/share/info/coreutils.info.gz");
    return;
  }
  const auto cwd = std::filesystem::current_path();
  auto d = std::make_unique<tv::HeadlessDriver>(120, 40);
  tv::HeadlessDriver* driver = d.get();
  driver->scriptEnd = tv::HeadlessDriver::ScriptEnd::Quit;
  tv::SetDriver(std::move(d));
  {
    auto app = viewer::ViewerApp::Init();
    if (!app) std::abort();
    app->OpenBook(Manual);
    if (!app->CurrentBook) std::abort();
    const int top = app->CurrentBook->IndexOfSection("Top");
    app->OpenChapter(viewer::ChapterCommand(top));
    auto* window = dynamic_cast<views::ChapterWindow*>(app->GetDesktop()->First());
    if (!window) std::abort();
    views::ChapterView* view = window->Interior();
    // The links of this manual: a reference to another manual would only show a box.
    std::vector<int> links;
    const auto& doc = window->Chapter()->Doc();
    for (std::size_t i = 0; i < doc.Links().size(); ++i)
      if (!doc.Target(doc.Links()[i]).chapter.starts_with("(") &&
          links.size() < static_cast<std::size_t>(state.range(0)))
        links.push_back(static_cast<int>(i));
    std::size_t next = 0;
    app->Redraw();
    for (auto _ : state) {
      state.PauseTiming();
      view->SelectLink(links[next++ % links.size()]);
      app->ProcessEvents();
      state.ResumeTiming();
      // Enter on the link, then Alt+Left, each handled and painted as the program's loop does.
      driver->PushKey(tv::kbEnter);
      app->ProcessEvents();
      driver->PushKey(tv::kbLeft, tv::kbAltShift);
      app->ProcessEvents();
    }
    state.counters["windows"] = static_cast<double>(app->WindowCount);
  }
  tv::SetDriver(nullptr);
  std::filesystem::current_path(cwd);
}
// Argument: how many links are followed in turn, so how many windows stay open (the screen is
// painted from every window, so each one more costs a little).
BENCHMARK(BM_FollowInfoLinkAndBack)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
