#include "dos/ParallelRun.h"

#include <algorithm>
#include <atomic>

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace dos {

namespace {

// Room for a job's own buffers on the stack (a chapter's loader reads its blocks there), and
// a page below it that is never mapped, so that an overrun faults.
constexpr std::size_t WorkerStackBytes = std::size_t{1} << 20;
constexpr std::size_t GuardBytes = 4096;
constexpr unsigned MaxThreads = 64;

thread_local unsigned workerIndex = 0;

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

struct Worker {
  Work* work;
  unsigned index;
  const cpu_set_t* processors;  // the caller's, which the worker takes once it runs; or null
};

void* WorkerMain(void* started) {
  const Worker worker = *static_cast<Worker*>(started);
  workerIndex = worker.index;
  // Started on a processor of its own (StartOn), it may now run on any of the caller's: it
  // stays where it is unless the scheduler has a reason to move it.
  if (worker.processors) (void)sched_setaffinity(0, sizeof(cpu_set_t), worker.processors);
  TakeJobs(*worker.work);
  return nullptr;
}

// The processors the workers start on, one each: the caller's usable processors from the one
// after the caller's own, round. A new thread is otherwise put beside the thread that made it
// and moved away only when the scheduler sees a lasting load, which jobs of a few milliseconds
// never make: on some kernels both then share one processor and the run takes longer than on
// one thread alone.
struct Placement {
  cpu_set_t processors;
  int count = 0;
  int next = 0;

  bool Init() {
    CPU_ZERO(&processors);
    if (sched_getaffinity(0, sizeof processors, &processors) != 0) return false;
    count = CPU_COUNT(&processors);
    next = sched_getcpu();
    return count > 1 && next >= 0;
  }
  // The next processor after the last one given.
  int Next() {
    do {
      next = (next + 1) % CPU_SETSIZE;
    } while (!CPU_ISSET(next, &processors));
    return next;
  }
};

// The workers share the calling thread's malloc arena. An arena of a thread's own reserves 64 MiB
// of address space, which stays mapped after the thread has ended: under an address-space limit
// it would be missed by everything after the jobs, and it is never given back. What the jobs
// allocate goes through the heap facade, which takes its lock for every block anyway.
void ShareOneArena() {
  static const bool once = [] {
    (void)mallopt(M_ARENA_MAX, 1);
    return true;
  }();
  (void)once;
}

// A worker's stack, mapped here and unmapped once it has ended, rather than one the thread
// library keeps in its cache of stacks afterwards.
struct Stack {
  void* map = nullptr;
  bool Make() {
    map = mmap(nullptr, GuardBytes + WorkerStackBytes, PROT_READ | PROT_WRITE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
    if (map == MAP_FAILED) map = nullptr;
    if (map && mprotect(map, GuardBytes, PROT_NONE) != 0) Free();
    return map != nullptr;
  }
  void Free() {
    if (map) munmap(map, GuardBytes + WorkerStackBytes);
    map = nullptr;
  }
};

// Starts a thread running Worker on Stack (WorkerStackBytes), on the processor StartOn only
// when given. False when it cannot be started.
bool StartWorker(pthread_t& thread, void* stack, Worker& worker, const cpu_set_t* startOn) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  const bool made =
      pthread_attr_setstack(&attr, stack, WorkerStackBytes) == 0 &&
      (!startOn || pthread_attr_setaffinity_np(&attr, sizeof(cpu_set_t), startOn) == 0) &&
      pthread_create(&thread, &attr, WorkerMain, &worker) == 0;
  pthread_attr_destroy(&attr);
  return made;
}

}  // namespace

unsigned WorkerIndex() {
  return workerIndex;
}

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
  Stack stacks[MaxThreads];
  Worker workers[MaxThreads];
  unsigned others = 0;
  if (wanted > 1) {
    ShareOneArena();
    Placement placement;
    const bool place = placement.Init();
    // The workers start with every signal blocked, so that signals keep going to the calling
    // thread, whose handlers expect to run there (the terminal's job control among them).
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    const bool masked = pthread_sigmask(SIG_SETMASK, &all, &before) == 0;
    while (others + 1 < wanted && stacks[others].Make()) {
      workers[others] = {&work, others + 1, place ? &placement.processors : nullptr};
      void* stack = static_cast<char*>(stacks[others].map) + GuardBytes;
      cpu_set_t one;
      CPU_ZERO(&one);
      if (place) CPU_SET(placement.Next(), &one);
      // Where the processor cannot be had, the thread starts wherever the scheduler puts it.
      bool made = place && StartWorker(started[others], stack, workers[others], &one);
      if (!made) {
        workers[others].processors = nullptr;
        made = StartWorker(started[others], stack, workers[others], nullptr);
      }
      if (!made) {
        stacks[others].Free();
        break;
      }
      ++others;
    }
    if (masked) pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  TakeJobs(work);
  for (unsigned i = 0; i < others; ++i) {
    pthread_join(started[i], nullptr);
    stacks[i].Free();
  }
  return others + 1;
}

}  // namespace dos
