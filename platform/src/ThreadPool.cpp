#include <rot3d/platform/ThreadPool.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <exception>
#include <system_error>

namespace rot3d::platform {

// One call of Run. It lives on the caller's stack; the counters are guarded by the pool's
// mutex, and the caller leaves only when every part has finished.
struct TThreadPool::TJob {
  TJob(const std::function<void(int)>& part, int parts) : Part(part), Parts(parts) {}
  const std::function<void(int)>& Part;
  const int Parts;
  int Claimed = 0;
  int Finished = 0;
  int FailedPart = -1;  // the lowest part that threw
  std::exception_ptr Failure;
};

TThreadPool& TThreadPool::Shared() {
  static TThreadPool pool(HardwareThreads() - 1);
  return pool;
}

// The processors this process may run on when it first asks, which a container or
// `taskset` can make fewer than the machine has.
int TThreadPool::HardwareThreads() {
  static const int threads = [] {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
  }();
  return threads;
}

TThreadPool::TThreadPool(int maxWorkers) : FMaxWorkers(std::max(maxWorkers, 0)) {}

TThreadPool::~TThreadPool() {
  {
    const std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FWork.notify_all();
  for (std::thread& worker : FWorkers) worker.join();
}

int TThreadPool::StartedWorkers() const {
  const std::lock_guard lock(FMutex);
  return static_cast<int>(FWorkers.size());
}

void TThreadPool::Run(int parts, const std::function<void(int)>& part) {
  if (parts <= 0) return;
  TJob job(part, parts);
  if (parts > 1 && FMaxWorkers > 0) {
    {
      const std::lock_guard lock(FMutex);
      StartWorkers(std::min(parts - 1, FMaxWorkers));
      FJobs.push_back(&job);
    }
    FWork.notify_all();
  }
  int index = 0;
  while (ClaimPartOf(job, index)) RunPart(job, index);
  std::unique_lock lock(FMutex);
  FDone.wait(lock, [&] { return job.Finished == job.Parts; });
  if (job.Failure) std::rethrow_exception(job.Failure);
}

// Called with the mutex held. A machine that refuses more threads leaves the parts to
// the threads there are: the caller alone runs them all, if need be.
void TThreadPool::StartWorkers(int wanted) {
  try {
    while (static_cast<int>(FWorkers.size()) < wanted) FWorkers.emplace_back(&TThreadPool::WorkerLoop, this);
  } catch (const std::system_error&) {
  }
}

void TThreadPool::WorkerLoop() {
  pthread_setname_np(pthread_self(), "rot3d-worker");
  std::unique_lock lock(FMutex);
  for (;;) {
    FWork.wait(lock, [&] { return FStopping || !FJobs.empty(); });
    if (FJobs.empty()) return;  // stopping, and nothing left to help with
    TJob& job = *FJobs.front();
    const int index = job.Claimed++;
    if (job.Claimed == job.Parts) FJobs.pop_front();
    lock.unlock();
    RunPart(job, index);
    lock.lock();
  }
}

bool TThreadPool::ClaimPartOf(TJob& job, int& index) {
  const std::lock_guard lock(FMutex);
  if (job.Claimed == job.Parts) return false;
  index = job.Claimed++;
  if (job.Claimed == job.Parts) std::erase(FJobs, &job);
  return true;
}

void TThreadPool::RunPart(TJob& job, int index) {
  std::exception_ptr failure;
  try {
    job.Part(index);
  } catch (...) {
    failure = std::current_exception();
  }
  bool last = false;
  {
    const std::lock_guard lock(FMutex);
    if (failure && (job.FailedPart < 0 || index < job.FailedPart)) {
      job.FailedPart = index;
      job.Failure = failure;
    }
    last = ++job.Finished == job.Parts;
  }
  // The job may be gone once the mutex is released; the condition variable is the pool's.
  if (last) FDone.notify_all();
}

}  // namespace rot3d::platform
