// Search Next over a whole book for a word that is not in it, against
// `LC_ALL=C grep -F -i -c WORD` over the same wrapped lines written to one file. Both run in one
// program, their repetitions interleaved, so that other work on the machine slows both alike.
//
//   bench_search [benchmark flags] BOOK WORD
//
// The lines are written to LINES.TXT beside the book, one stored line per text line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "book/BookFile.h"
#include "dos/Directory.h"
#include "dos/Drives.h"
#include "dos/Path.h"
#include "viewer/TextSearch.h"

using namespace book;
using namespace containers;
using namespace viewer;

extern char** environ;

namespace {

bool WriteLines(const BookFile& book, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 1; i < book.Count(); ++i) {
    LargeStringCollection& lines = book.Chapter(i)->Lines();
    for (std::int32_t k = 0; k < lines.Count(); ++k) {
      std::string_view text = dos::StrView(static_cast<const unsigned char*>(lines.At(k)));
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      out.put('\n');
    }
  }
  return static_cast<bool>(out);
}

// Runs grep with its output in CountFile (never /dev/null, which lets grep stop at the first
// match); false when it could not be run or did not end normally.
bool RunGrep(const std::string& word, const std::string& linesFile, const std::string& countFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, countFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::string locale = "LC_ALL=C";
  char* env[] = {locale.data(), nullptr};
  std::string grep = "grep", f = "-F", i = "-i", c = "-c";
  std::string w = word, l = linesFile;
  char* args[] = {grep.data(), f.data(), i.data(), c.data(), w.data(), l.data(), nullptr};
  pid_t pid;
  int rc = posix_spawnp(&pid, "grep", &actions, nullptr, args, env);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return false;
  return WEXITSTATUS(status) <= 1;  // 1: no line matched
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_search [benchmark flags] BOOK WORD\n");
    return 2;
  }
  dos::PathParts parts = dos::SplitPath(argv[1]);
  if (!parts.Dir.empty() && dos::ChDir(parts.Dir) != 0) return 1;
  std::unique_ptr<BookFile> book = BookFile::Init(parts.Name + parts.Ext);
  if (!book) return 1;
  const std::string word = argv[2];
  if (!WriteLines(*book, "LINES.TXT")) return 1;

  // The word must be absent, or neither side reads the whole book.
  std::int16_t section = 1;
  std::int32_t line = 0;
  if (FindInBook(word, section, line, *book)) {
    std::fprintf(stderr, "'%s' is in the book (section %d, line %d)\n", word.c_str(), section,
                 line);
    return 1;
  }
  if (!RunGrep(word, "LINES.TXT", "COUNT.TXT")) return 1;
  std::ifstream count("COUNT.TXT");
  std::string counted;
  if (!(count >> counted) || counted != "0") {
    std::fprintf(stderr, "grep counted '%s' lines\n", counted.c_str());
    return 1;
  }

  benchmark::RegisterBenchmark("SearchNext",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) {
                                   std::int16_t s = 1;
                                   std::int32_t l = 0;
                                   bool found = FindInBook(word, s, l, *book);
                                   benchmark::DoNotOptimize(found);
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("grep",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) {
                                   if (!RunGrep(word, "LINES.TXT", "COUNT.TXT"))
                                     state.SkipWithError("grep failed");
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Freeing the lines one by one is no part of the measurement.
  (void)book.release();
  return 0;
}
