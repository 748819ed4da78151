#pragma once
// Worker threads for a call that splits its work into parts and waits for all of them:
// the calling thread runs parts as well, and Run returns only once every part is done,
// so nothing a part does outlives the call. The pool starts its threads when a call first
// needs them and joins them when it is destroyed; the shared pool lives until the program
// exits.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rot3d::platform {

class TThreadPool {
 public:
  // The pool every caller in the program shares, made on first use, with room for one
  // worker fewer than the machine has hardware threads.
  static TThreadPool& Shared();
  // The hardware threads this process may run on (at least 1), as of the first call.
  static int HardwareThreads();

  // A pool that starts at most `maxWorkers` threads (none when it is 0 or less).
  explicit TThreadPool(int maxWorkers);
  ~TThreadPool();
  TThreadPool(const TThreadPool&) = delete;
  TThreadPool& operator=(const TThreadPool&) = delete;

  int MaxWorkers() const { return FMaxWorkers; }
  int StartedWorkers() const;

  // Calls part(i) once for every i in [0, parts), on the calling thread and on up to
  // parts - 1 workers, in no fixed order and at the same time, and returns when all have
  // returned. A part that throws does not stop the others; once all are done, the
  // exception of the lowest-numbered part that threw is rethrown here. Parts may call Run
  // themselves: a caller always works on its own parts while it waits.
  void Run(int parts, const std::function<void(int)>& part);

 private:
  struct TJob;

  void StartWorkers(int wanted);
  void WorkerLoop();
  // Takes the next part of `job`; false when all are taken.
  bool ClaimPartOf(TJob& job, int& index);
  void RunPart(TJob& job, int index);

  const int FMaxWorkers;
  mutable std::mutex FMutex;
  std::condition_variable FWork;  // a job was queued, or the pool is stopping
  std::condition_variable FDone;  // a part finished
  std::deque<TJob*> FJobs;        // jobs with parts nobody has claimed yet, oldest first
  std::vector<std::thread> FWorkers;
  bool FStopping = false;
};

}  // namespace rot3d::platform
