#pragma once
// The rows of a window converted on several threads of the shared pool: each thread takes
// one stretch of consecutive rows, so that what a conversion writes for a row is the same
// however the rows were split.
#include <cstddef>
#include <functional>

namespace rot3d::data {

// Calls range(begin, end) for consecutive stretches of [0, rows) that together cover it,
// at the same time on up to `threads` threads (1: the caller's alone), each stretch of at
// least MinRangeRows rows; returns when all are done, rethrowing the exception of the
// first stretch that threw.
void ForEachRowRange(std::size_t rows, int threads, const std::function<void(std::size_t, std::size_t)>& range);

inline constexpr std::size_t MinRangeRows = 8192;

}  // namespace rot3d::data
