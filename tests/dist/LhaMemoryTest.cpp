// lha.exe when memory runs out, at every point of a run: whatever the point, it ends with an
// exit code (never an abort), DIR holds no temporary file, and the file it would have
// replaced stays as it was unless the run was whole.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DistTestUtil.h"

namespace {

using disttest::List;
using disttest::ReadFile;
using disttest::RunProgram;
using disttest::RunResult;
using disttest::Scratch;

// How memory runs out: a limit on the archiver's address space (ulimit -v), raised 16 KiB at
// a time from below what the system's loader needs; or operator new failing for good from its
// N-th call on, for N = 0, 1, 2, ... until the run no longer reaches it.
enum class Shortage { AddressSpace, FailingNew };

struct ShortageCase {
  const char* Title;
  Shortage How;
  long First;  // the first limit in KiB, or the first failing call
  long Step;
  long Last;      // the program must have run whole by then
  int WholeRuns;  // the runs in a row that must be whole before the sweep ends
};

void PrintTo(const ShortageCase& c, std::ostream* os) {
  *os << c.Title;
}

RunResult RunShort(const ShortageCase& c, long at, const std::string& cwd, const std::string& dir) {
  const std::vector<std::string> args = {"e",           "/s1", "/n2",        "/m1",
                                         "INSTTP6.LZH", dir,   "PELLION.PAS"};
  if (c.How == Shortage::AddressSpace) {
    return RunProgram(disttest::lhaExe, args, cwd, {}, [at] {
      const rlimit limit = {static_cast<rlim_t>(at) * 1024, static_cast<rlim_t>(at) * 1024};
      ::setrlimit(RLIMIT_AS, &limit);
    });
  }
#ifdef VELOMAR_FAIL_NEW
  return RunProgram(disttest::lhaExe, args, cwd,
                    {std::string("LD_PRELOAD=") + VELOMAR_FAIL_NEW,
                     "VELOMAR_FAIL_NEW_FROM=" + std::to_string(at)});
#else
  return {};
#endif
}

class LhaMemory : public ::testing::TestWithParam<ShortageCase> {};

TEST_P(LhaMemory, EndsWithAnExitCodeAndLeavesNoTemporaryFile) {
#ifndef VELOMAR_FAIL_NEW
  GTEST_SKIP() << "the sanitizers' allocator runs under neither shortage";
#endif
  const ShortageCase& c = GetParam();
  Scratch scratch;
  const std::string dir = scratch.Path("d");
  const std::string whole = ReadFile(disttest::stageDir + "/INSTTP6/PELLION.PAS");
  ASSERT_FALSE(whole.empty());
  int wholeInARow = 0;
  int noMemory = 0;
  long at = c.First;
  for (; wholeInARow < c.WholeRuns; at += c.Step) {
    ASSERT_LE(at, c.Last) << "never ran whole";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    disttest::WriteFile(dir + "/PELLION.PAS", "old");
    const RunResult r = RunShort(c, at, disttest::distDir, dir);
    // 127: the system's loader could not map the libraries; nothing of the program ran.
    ASSERT_NE(r.ExitCode, -1) << "ended by a signal at " << at << ": " << r.Output;
    const std::vector<std::string> names = List(dir);
    ASSERT_EQ(names.size(), 1u) << "at " << at << ", exit code " << r.ExitCode;
    const std::string content = ReadFile(dir + "/" + names[0]);
    if (r.ExitCode == disttest::exOk) {
      EXPECT_EQ(content, whole) << "at " << at;
      ++wholeInARow;
      continue;
    }
    wholeInARow = 0;
    EXPECT_EQ(content, "old") << "at " << at << ", exit code " << r.ExitCode;
    if (r.ExitCode == disttest::exNoMemory) {
      EXPECT_EQ(r.Output, "Not enough memory.\n") << "at " << at;
      ++noMemory;
    }
  }
  EXPECT_GT(noMemory, 0) << "no run ended for lack of memory";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LhaMemory,
    ::testing::Values(ShortageCase{"address space limit", Shortage::AddressSpace, 1024, 16,
                                   256 * 1024, 3},
                      ShortageCase{"failing new", Shortage::FailingNew, 0, 1, 100000, 1}),
    disttest::CaseName<ShortageCase>);

}  // namespace
