// Search Next over a whole book for a word that is not in it, against
// `grep -F -i -c WORD` over the same wrapped lines written to one file, in the C locale for a
// DOS book and in C.UTF-8 for a UTF-8 book. With a second book (DOS text of the same chapter
// files), Search Next over it for the same bytes is timed too. All run in one program, their
// repetitions interleaved, so that other work on the machine slows them alike.
//
//   bench_search [benchmark flags] BOOK WORD [DOS_BOOK]
//
// Both books are named by absolute paths or paths from the same folder.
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
bool RunGrep(const std::string& word, const std::string& linesFile, const std::string& countFile,
             bool utf8) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, countFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::string locale = utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C";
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

// Whether Book holds Word, searched as the viewer does: UTF-8 chapters by the word's
// characters, DOS chapters by its bytes.
bool Find(const std::string& word, const BookFile& book, bool utf8) {
  std::int16_t section = 1;
  std::int32_t line = 0;
  return utf8 ? FindUtf8InBook(word, section, line, book) : FindInBook(word, section, line, book);
}

std::unique_ptr<BookFile> Open(const std::string& path) {
  dos::PathParts parts = dos::SplitPath(path);
  if (!parts.Dir.empty() && dos::ChDir(parts.Dir) != 0) return nullptr;
  return BookFile::Init(parts.Name + parts.Ext);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: bench_search [benchmark flags] BOOK WORD [DOS_BOOK]\n");
    return 2;
  }
  const std::string word = argv[2];
  std::unique_ptr<BookFile> dosBook;
  if (argc == 4) {
    dosBook = Open(argv[3]);
    if (!dosBook) return 1;
    if (Find(word, *dosBook, false)) {
      std::fprintf(stderr, "'%s' is in the DOS book\n", word.c_str());
      return 1;
    }
  }
  std::unique_ptr<BookFile> book = Open(argv[1]);
  if (!book) return 1;
  const bool utf8 = book->Count() > 1 && book->Chapter(1)->Utf8();
  if (!WriteLines(*book, "LINES.TXT")) return 1;

  // The word must be absent, or no side reads the whole book.
  if (Find(word, *book, utf8)) {
    std::fprintf(stderr, "'%s' is in the book\n", word.c_str());
    return 1;
  }
  if (!RunGrep(word, "LINES.TXT", "COUNT.TXT", utf8)) return 1;
  std::ifstream count("COUNT.TXT");
  std::string counted;
  if (!(count >> counted) || counted != "0") {
    std::fprintf(stderr, "grep counted '%s' lines\n", counted.c_str());
    return 1;
  }

  benchmark::RegisterBenchmark("SearchNext",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) {
                                   bool found = Find(word, *book, utf8);
                                   benchmark::DoNotOptimize(found);
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  if (dosBook) {
    benchmark::RegisterBenchmark("DosSearchNext",
                                 [&](benchmark::State& state) {
                                   for (auto _ : state) {
                                     bool found = Find(word, *dosBook, false);
                                     benchmark::DoNotOptimize(found);
                                   }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("grep",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) {
                                   if (!RunGrep(word, "LINES.TXT", "COUNT.TXT", utf8))
                                     state.SkipWithError("grep failed");
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Freeing the lines one by one is no part of the measurement.
  (void)book.release();
  (void)dosBook.release();
  return 0;
}
