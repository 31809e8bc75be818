#pragma once
// Running independent jobs on several threads at once: for work that splits into pieces that
// share nothing (a book's chapters loaded each into its own lines). The calling thread is one
// of the workers, so the jobs always run, on one thread when no other can be started.
#include <cstddef>

namespace dos {

// Which of the threads of the RunInParallel under way this is: 0 for the calling thread (and for
// any thread outside a run), 1 and up for the others.
[[nodiscard]] unsigned WorkerIndex();

// The processors this program may run on now, at least 1.
[[nodiscard]] unsigned UsableProcessors();

// Runs Job(Context, I) for every I from 0 to Count - 1, each once, on up to Threads threads
// (the caller's among them), and returns when all have ended. Jobs are handed out in order of
// I, each to the next thread that is free. A thread that cannot be started (no memory for its
// stack) leaves its share to the others. Returns how many threads took part.
unsigned RunInParallel(int count, unsigned threads, void (*job)(void* context, int index),
                       void* context);

// The same for a callable: Job(I).
template <class Job>
unsigned RunInParallel(int count, unsigned threads, Job& job) {
  return RunInParallel(
      count, threads, [](void* context, int index) { (*static_cast<Job*>(context))(index); }, &job);
}

}  // namespace dos
