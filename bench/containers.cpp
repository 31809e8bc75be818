// The large string collection beside std::vector<std::string> doing the same work: appending
// short strings, reading them in order and at random, and inserting and removing at the front.
//
// Memory counters: "bytes" is what the container holds at its fullest. For the collection that
// is the heap facade's footprint (pool chunks, blocks and directory, as taken from the host
// allocator); for the vector it is the growth of the host allocator's bytes in use (the
// vector's buffer and the strings too long for the string's inline buffer).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "containers/LargeStringCollection.h"
#include "dos/Heap.h"

using namespace containers;

namespace {

constexpr std::int32_t Million = 1000 * 1000;
constexpr std::int32_t ManyItems = 10 * Million;
constexpr std::int32_t FrontItems = 100 * 1000;

// Short texts of 4 to 23 characters, cycled through by every benchmark.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    std::mt19937 random(1);
    for (int i = 0; i < 4096; ++i) {
      std::string s(4 + i % 20, ' ');
      for (char& ch : s) ch = static_cast<char>('a' + random() % 26);
      out.push_back(s);
    }
    return out;
  }();
  return texts;
}

std::string_view TextAt(std::int32_t i) {
  return Texts()[static_cast<std::size_t>(i) % 4096];
}

std::size_t MallocInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

std::unique_ptr<LargeStringCollection> FilledCollection(std::int32_t n, std::uint16_t delta) {
  auto c = LargeStringCollection::Init(delta, delta);
  for (std::int32_t i = 0; i < n; ++i) {
    if (!c->Insert(dos::NewStr(TextAt(i)))) std::abort();
  }
  return c;
}

std::vector<std::string> FilledVector(std::int32_t n) {
  std::vector<std::string> v;
  for (std::int32_t i = 0; i < n; ++i) v.emplace_back(TextAt(i));
  return v;
}

void CollectionAppend(benchmark::State& state) {
  auto n = static_cast<std::int32_t>(state.range(0));
  auto delta = static_cast<std::uint16_t>(state.range(1));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto c = FilledCollection(n, delta);
    benchmark::DoNotOptimize(c.get());
    state.PauseTiming();
    bytes = dos::HeapFootprint();
    state.counters["heapUsed"] = static_cast<double>(dos::HeapUsed());
    c.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytesPerItem"] = static_cast<double>(bytes) / n;
}

void VectorAppend(benchmark::State& state) {
  auto n = static_cast<std::int32_t>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::size_t before = MallocInUse();
    auto v = FilledVector(n);
    benchmark::DoNotOptimize(v.data());
    state.PauseTiming();
    bytes = MallocInUse() - before;
    v = {};
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytesPerItem"] = static_cast<double>(bytes) / n;
}

// Built once and shared by the reading benchmarks.
LargeStringCollection& ManyStrings() {
  static auto c = FilledCollection(ManyItems, LargeStringCollection::SlotsPerBlock);
  return *c;
}

std::vector<std::string>& ManyVector() {
  static auto v = FilledVector(ManyItems);
  return v;
}

const std::vector<std::int32_t>& RandomIndices() {
  static const std::vector<std::int32_t> indices = [] {
    std::vector<std::int32_t> out(ManyItems);
    std::mt19937 random(2);
    std::uniform_int_distribution<std::int32_t> pick(0, ManyItems - 1);
    for (auto& i : out) i = pick(random);
    return out;
  }();
  return indices;
}

// Each read looks at the text: its length and first character.
std::size_t Look(std::string_view s) {
  return s.size() + static_cast<unsigned char>(s[0]);
}

void CollectionAtInOrder(benchmark::State& state) {
  LargeStringCollection& c = ManyStrings();
  for (auto _ : state) {
    std::size_t sum = 0;
    for (std::int32_t i = 0; i < c.Count(); ++i) {
      sum += Look(dos::StrView(static_cast<const unsigned char*>(c.At(i))));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * c.Count());
}

void VectorAtInOrder(benchmark::State& state) {
  std::vector<std::string>& v = ManyVector();
  for (auto _ : state) {
    std::size_t sum = 0;
    for (std::size_t i = 0; i < v.size(); ++i) sum += Look(v[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(v.size()));
}

void CollectionAtRandom(benchmark::State& state) {
  LargeStringCollection& c = ManyStrings();
  const auto& indices = RandomIndices();
  for (auto _ : state) {
    std::size_t sum = 0;
    for (std::int32_t i : indices) {
      sum += Look(dos::StrView(static_cast<const unsigned char*>(c.At(i))));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(indices.size()));
}

void VectorAtRandom(benchmark::State& state) {
  std::vector<std::string>& v = ManyVector();
  const auto& indices = RandomIndices();
  for (auto _ : state) {
    std::size_t sum = 0;
    for (std::int32_t i : indices) sum += Look(v[static_cast<std::size_t>(i)]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(indices.size()));
}

// Front operations on a collection of 100,000 items. Each iteration moves one item between the
// ends, so the size stays and the time is that of one front insertion or one front removal
// (the removal or insertion at the end is cheap).
void CollectionAtInsertFront(benchmark::State& state) {
  auto c = FilledCollection(FrontItems, 10);
  for (auto _ : state) {
    void* item = c->At(c->LastIndex());
    if (!c->AtDelete(c->LastIndex())) std::abort();
    if (!c->AtInsert(0, item)) std::abort();
  }
}

void VectorInsertFront(benchmark::State& state) {
  auto v = FilledVector(FrontItems);
  for (auto _ : state) {
    std::string item = std::move(v.back());
    v.pop_back();
    v.insert(v.begin(), std::move(item));
  }
}

void CollectionAtDeleteFront(benchmark::State& state) {
  auto c = FilledCollection(FrontItems, 10);
  for (auto _ : state) {
    void* item = c->At(0);
    if (!c->AtDelete(0)) std::abort();
    if (!c->Insert(item)) std::abort();
  }
}

void VectorEraseFront(benchmark::State& state) {
  auto v = FilledVector(FrontItems);
  for (auto _ : state) {
    std::string item = std::move(v.front());
    v.erase(v.begin());
    v.push_back(std::move(item));
  }
}

}  // namespace

BENCHMARK(CollectionAppend)
    ->Args({ManyItems, LargeStringCollection::SlotsPerBlock})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(VectorAppend)->Arg(ManyItems)->Unit(benchmark::kMillisecond)->Iterations(5);
// The viewer's growth step of 10 lines, at a million lines.
BENCHMARK(CollectionAppend)->Args({Million, 10})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(VectorAppend)->Arg(Million)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CollectionAtInOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorAtInOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(CollectionAtRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorAtRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(CollectionAtInsertFront)->Unit(benchmark::kMicrosecond);
BENCHMARK(VectorInsertFront)->Unit(benchmark::kMicrosecond);
BENCHMARK(CollectionAtDeleteFront)->Unit(benchmark::kMicrosecond);
BENCHMARK(VectorEraseFront)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
