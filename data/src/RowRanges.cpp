/*
 * Splits rows into nearly equal consecutive stretches and runs them on the shared pool, or
 * directly on the caller's thread when there is one.
 */
#include "RowRanges.h"

#include <algorithm>

#include <rot3d/platform/ThreadPool.h>

namespace rot3d::data {

void ForEachRowRange(std::size_t rows, int threads, const std::function<void(std::size_t, std::size_t)>& range) {
  // 20000 rows on 4 threads give 2 parts, as 20000 / 8192 is 2.
  const auto parts =
      static_cast<int>(std::clamp<std::size_t>(rows / MinRangeRows, 1, static_cast<std::size_t>(std::max(threads, 1))));
  if (parts == 1) return range(0, rows);
  const auto at = [&](int part) { return rows * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts); };
  platform::TThreadPool::Shared().Run(parts, [&](int part) { range(at(part), at(part + 1)); });
}

}  // namespace rot3d::data
