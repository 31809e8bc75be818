#include "dos/ParallelRun.h"

#include <algorithm>
#include <atomic>

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

namespace dos {

namespace {

// Room for a job's own buffers on the stack (a chapter's loader reads its blocks there).
constexpr std::size_t WorkerStackBytes = std::size_t{1} << 20;
constexpr unsigned MaxThreads = 64;

struct Work {
  void (*job)(void*, int);
  void* context;
  int count;
  std::atomic<int> next{0};
};

void TakeJobs(Work& work) {
  for (int i = work.next.fetch_add(1); i < work.count; i = work.next.fetch_add(1)) {
    work.job(work.context, i);
  }
}

void* WorkerMain(void* work) {
  TakeJobs(*static_cast<Work*>(work));
  return nullptr;
}

}  // namespace

unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

unsigned RunInParallel(int count, unsigned threads, void (*job)(void*, int), void* context) {
  if (count <= 0) return 0;
  Work work{job, context, count};
  const unsigned wanted = std::min({threads, static_cast<unsigned>(count), MaxThreads});
  pthread_t started[MaxThreads];
  unsigned others = 0;
  pthread_attr_t attr;
  const bool haveAttr = wanted > 1 && pthread_attr_init(&attr) == 0;
  if (haveAttr) {
    (void)pthread_attr_setstacksize(&attr, WorkerStackBytes);
    // The workers start with every signal blocked, so that signals keep going to the calling
    // thread, whose handlers expect to run there (the terminal's job control among them).
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    const bool masked = pthread_sigmask(SIG_SETMASK, &all, &before) == 0;
    while (others + 1 < wanted && pthread_create(&started[others], &attr, WorkerMain, &work) == 0) {
      ++others;
    }
    if (masked) pthread_sigmask(SIG_SETMASK, &before, nullptr);
    pthread_attr_destroy(&attr);
  }
  TakeJobs(work);
  for (unsigned i = 0; i < others; ++i) pthread_join(started[i], nullptr);
  return others + 1;
}

}  // namespace dos
