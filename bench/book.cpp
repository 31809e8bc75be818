// Word wrap of chapter text in memory, without the file system: how fast WrapText turns bytes
// into stored lines at the widths a book uses, and WrapUtf8Text the same ASCII text and text of
// which a fifth of the letters are not ASCII.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "book/LoadChapter.h"
#include "book/Utf8LineBuilder.h"
#include "book/Utf8Wrap.h"
#include "containers/LargeStringCollection.h"
#include "objects/MemoryStream.h"

using namespace book;
using namespace containers;

namespace {

// CR LF lines of 60 to 2000 characters: words of 1 to 12 letters, commas and tabs.
std::vector<std::uint8_t> MakeText(std::size_t size) {
  std::vector<std::uint8_t> text;
  text.reserve(size);
  std::uint32_t seed = 7;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  while (text.size() < size) {
    std::size_t end = text.size() + 60 + next(1941);
    while (text.size() < end) {
      for (std::uint32_t i = 0, n = 1 + next(12); i < n; ++i) text.push_back('a' + next(26));
      std::uint32_t mark = next(100);
      if (mark < 12) text.push_back(',');
      text.push_back(mark >= 12 && mark < 18 ? '\t' : ' ');
    }
    text.push_back('\r');
    text.push_back('\n');
  }
  return text;
}

// The text of bookgen's UTF-8 books: LF lines of 60 to 2000 bytes, words of 1 to 12 letters, a
// fifth of them accented letters, dashes, quotes, wide CJK characters, emoji or a letter with a
// combining mark; commas and tabs.
std::vector<std::uint8_t> MakeUtf8Text(std::size_t size) {
  static constexpr std::string_view Others[] = {
      "\xC3\xA9",     "\xC3\xB6",     "\xC3\xBC",     "\xC3\x9F",
      "\xC3\xA7",     "\xC3\xB1",     "\xCE\xA9",     "\xD0\xB6",
      "\xE2\x80\x94", "\xE2\x80\x9C", "\xE6\x97\xA5", "\xE6\x9C\xAC",
      "\xE8\xAA\x9E", "\xED\x95\x9C", "e\xCC\x81",    "\xF0\x9F\x98\x80"};
  std::vector<std::uint8_t> text;
  text.reserve(size + 2100);
  std::uint32_t seed = 7;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  while (text.size() < size) {
    const std::size_t end = text.size() + 60 + next(1941);
    while (text.size() < end) {
      for (std::uint32_t i = 0, n = 1 + next(12); i < n; ++i) {
        if (next(5) == 0) {
          const std::string_view other = Others[next(16)];
          text.insert(text.end(), other.begin(), other.end());
        } else {
          text.push_back('a' + next(26));
        }
      }
      std::uint32_t mark = next(100);
      if (mark < 12) text.push_back(',');
      text.push_back(mark >= 12 && mark < 18 ? '\t' : ' ');
    }
    text.push_back('\n');
  }
  return text;
}

// Times Wrap (WrapText or WrapUtf8Text) over the text Make makes, at the width of the
// benchmark's argument.
template <bool (*Wrap)(std::uint8_t, objects::Stream&, LargeStringCollection&, bool*),
          std::vector<std::uint8_t> (*Make)(std::size_t) = MakeText>
void WrapBench(benchmark::State& state) {
  static const std::vector<std::uint8_t> text = Make(8 << 20);
  const auto width = static_cast<std::uint8_t>(state.range(0));
  for (auto _ : state) {
    // Only the wrap is timed: not the copy of the text nor freeing the lines afterwards.
    state.PauseTiming();
    auto s = std::make_unique<objects::MemoryStream>(text);
    auto lines = LargeStringCollection::Init(10, 10);
    state.ResumeTiming();
    benchmark::DoNotOptimize(Wrap(width, *s, *lines, nullptr));
    benchmark::DoNotOptimize(lines->Count());
    state.PauseTiming();
    lines.reset();
    s.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WrapText(benchmark::State& state) {
  WrapBench<WrapText>(state);
}
BENCHMARK(BM_WrapText)->Arg(70)->Arg(255)->Unit(benchmark::kMillisecond);

// The same ASCII text read as UTF-8, whose tabs go to the next multiple of 8 columns.
void BM_WrapUtf8Text(benchmark::State& state) {
  WrapBench<WrapUtf8Text>(state);
}
BENCHMARK(BM_WrapUtf8Text)->Arg(70)->Arg(255)->Unit(benchmark::kMillisecond);

// Text of which a fifth of the letters are not ASCII, as in bookgen's UTF-8 books.
void BM_WrapUtf8Mixed(benchmark::State& state) {
  WrapBench<WrapUtf8Text, MakeUtf8Text>(state);
}
BENCHMARK(BM_WrapUtf8Mixed)->Arg(70)->Arg(255)->Unit(benchmark::kMillisecond);

// The same with the SSE2 build of the chunk scan, as on a processor without AVX2.
void BM_WrapUtf8MixedSse2(benchmark::State& state) {
  Utf8LineBuilder::SetSse2OnlyForTests(true);
  WrapBench<WrapUtf8Text, MakeUtf8Text>(state);
  Utf8LineBuilder::SetSse2OnlyForTests(false);
}
BENCHMARK(BM_WrapUtf8MixedSse2)->Arg(70)->Arg(255)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
