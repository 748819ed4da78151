// The worker pool: every part runs exactly once, the caller takes part and waits for the
// rest, failures come back to the caller, and pools of any size finish their work.
#include <rot3d/platform/ThreadPool.h>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../ThrownMessage.h"

namespace rot3d::platform {
namespace {

using rot3d::testing::MessageOf;

struct PoolCase {
  int MaxWorkers;
  int Parts;
};

std::string PoolCaseName(const ::testing::TestParamInfo<PoolCase>& info) {
  return std::to_string(info.param.MaxWorkers) + "Workers" + std::to_string(info.param.Parts) + "Parts";
}

class ThreadPoolRun : public ::testing::TestWithParam<PoolCase> {};

// Fewer, as many and more parts than workers, and pools without workers.
INSTANTIATE_TEST_SUITE_P(Sizes, ThreadPoolRun,
                         ::testing::Values(PoolCase{0, 1}, PoolCase{0, 5}, PoolCase{1, 2}, PoolCase{3, 2},
                                           PoolCase{3, 4}, PoolCase{3, 17}, PoolCase{6, 100}),
                         PoolCaseName);

TEST_P(ThreadPoolRun, RunsEveryPartOnceOnTheCallerAndAtMostTheWorkers) {
  const auto [maxWorkers, parts] = GetParam();
  TThreadPool pool(maxWorkers);
  std::vector<std::atomic<int>> calls(parts);
  std::mutex mutex;
  std::set<std::thread::id> threads;
  pool.Run(parts, [&](int i) {
    ++calls[i];
    const std::lock_guard lock(mutex);
    threads.insert(std::this_thread::get_id());
  });
  for (int i = 0; i < parts; ++i) EXPECT_EQ(calls[i], 1) << "part " << i;
  EXPECT_LE(static_cast<int>(threads.size()), std::min(maxWorkers, parts - 1) + 1);
  EXPECT_LE(pool.StartedWorkers(), std::min(maxWorkers, parts - 1));
}

TEST(ThreadPool, NoPartsReturnAtOnceAndStartNoThread) {
  TThreadPool pool(4);
  pool.Run(0, [](int) { FAIL() << "no part to run"; });
  pool.Run(-3, [](int) { FAIL() << "no part to run"; });
  pool.Run(1, [](int i) { EXPECT_EQ(i, 0); });
  EXPECT_EQ(pool.StartedWorkers(), 0);
}

// Every part waits until all have started: this only finishes when the parts really run at
// the same time, on the caller and on three workers.
TEST(ThreadPool, PartsRunAtTheSameTime) {
  TThreadPool pool(3);
  std::latch allStarted(4);
  pool.Run(4, [&](int) { allStarted.arrive_and_wait(); });
  EXPECT_EQ(pool.StartedWorkers(), 3);
}

TEST(ThreadPool, TheLowestFailingPartsExceptionReachesTheCallerAfterEveryPartRan) {
  TThreadPool pool(3);
  std::atomic<int> ran = 0;
  EXPECT_EQ(MessageOf<std::runtime_error>([&] {
              pool.Run(8, [&](int i) {
                ++ran;
                if (i == 5 || i == 2 || i == 7) throw std::runtime_error("part " + std::to_string(i));
              });
            }),
            "part 2");
  EXPECT_EQ(ran, 8);
  // The pool is still fit for work.
  std::atomic<int> after = 0;
  pool.Run(5, [&](int) { ++after; });
  EXPECT_EQ(after, 5);
}

// A part that runs parts of its own, with every worker busy: the inner callers do their own
// work rather than wait for a free worker.
TEST(ThreadPool, PartsMayRunPartsThemselves) {
  TThreadPool pool(2);
  std::atomic<int> inner = 0;
  pool.Run(3, [&](int) { pool.Run(4, [&](int) { ++inner; }); });
  EXPECT_EQ(inner, 12);
}

TEST(ThreadPool, SeveralCallersShareOnePool) {
  TThreadPool pool(3);
  std::atomic<long> sum = 0;
  std::vector<std::thread> callers;
  for (int c = 0; c < 4; ++c)
    callers.emplace_back([&] {
      for (int round = 0; round < 50; ++round) pool.Run(5, [&](int i) { sum += i; });
    });
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(sum, 4 * 50 * (0 + 1 + 2 + 3 + 4));
}

TEST(ThreadPool, TheSharedPoolLeavesTheCallerAThreadOfTheMachine) {
  EXPECT_GE(TThreadPool::HardwareThreads(), 1);
  EXPECT_EQ(&TThreadPool::Shared(), &TThreadPool::Shared());
  EXPECT_EQ(TThreadPool::Shared().MaxWorkers(), TThreadPool::HardwareThreads() - 1);
}

}  // namespace
}  // namespace rot3d::platform
