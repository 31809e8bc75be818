#include "dos/ParallelRun.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <atomic>
#include <vector>

namespace {

TEST(RunInParallel, RunsEveryJobOnceOnAtMostTheThreadsAsked) {
  struct Case {
    int count;
    unsigned threads;
  };
  // Both numbers bound the result: 50 jobs on 100 threads may use at most 50, and no jobs must
  // give 0.
  for (const Case c :
       {Case{0, 4}, Case{1, 4}, Case{3, 1}, Case{3, 8}, Case{200, 4}, Case{50, 100}}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(c.count));
    auto job = [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); };
    const unsigned used = dos::RunInParallel(c.count, c.threads, job);
    EXPECT_LE(used, std::min<unsigned>(c.threads, static_cast<unsigned>(c.count)))
        << c.count << " jobs on " << c.threads;
    if (c.count > 0) {
      EXPECT_GE(used, 1u);
    }
    for (int i = 0; i < c.count; ++i)
      EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << "job " << i << " of " << c.count;
  }
}

// Signals go to the calling thread only: its handlers may expect to run there.
TEST(RunInParallel, OtherThreadsRunWithSignalsBlocked) {
  const pthread_t caller = pthread_self();
  sigset_t before;
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &before), 0);
  std::atomic<int> othersUnblocked{0};
  std::atomic<int> others{0};
  auto job = [&](int) {
    // The caller may run jobs too, and its own mask is not under test here.
    if (pthread_equal(pthread_self(), caller)) return;
    ++others;
    sigset_t mask;
    if (pthread_sigmask(SIG_SETMASK, nullptr, &mask) != 0 || !sigismember(&mask, SIGINT) ||
        !sigismember(&mask, SIGWINCH) || !sigismember(&mask, SIGTSTP))
      ++othersUnblocked;
  };
  (void)dos::RunInParallel(64, 4, job);
  EXPECT_EQ(othersUnblocked.load(), 0) << others.load() << " jobs on other threads";
  sigset_t after;
  // The caller must get its old mask back, or signals blocked for the other threads would stay
  // blocked here.
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &after), 0);
  EXPECT_EQ(sigismember(&after, SIGINT), sigismember(&before, SIGINT));
  EXPECT_EQ(sigismember(&after, SIGWINCH), sigismember(&before, SIGWINCH));
}

// A worker may start on a processor of its own, but runs its jobs free to use every processor
// the caller may use: one left bound to its first processor would queue there behind others.
TEST(RunInParallel, OtherThreadsMayRunOnEveryProcessorOfTheCaller) {
  cpu_set_t caller;
  ASSERT_EQ(sched_getaffinity(0, sizeof caller, &caller), 0);
  std::atomic<int> others{0};
  std::atomic<int> bound{0};
  auto job = [&](int) {
    if (dos::WorkerIndex() == 0) return;
    ++others;
    cpu_set_t mine;
    if (sched_getaffinity(0, sizeof mine, &mine) != 0 || !CPU_EQUAL(&mine, &caller)) ++bound;
  };
  (void)dos::RunInParallel(64, 4, job);
  EXPECT_EQ(bound.load(), 0) << others.load() << " jobs on other threads";
}

}  // namespace
