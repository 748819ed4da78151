#pragma once
// Tick marks of one axis in data units: 3 to 7 values at round numbers (1, 2 or 5 times a
// power of ten) within a range, and their labels in one number form for the whole axis.
#include <string>
#include <vector>

namespace rot3d {

struct TTicks {
  std::vector<double> Values;  // ascending, each a whole multiple of Step
  double Step = 0;             // 0 for a range of one value
  int StepExponent = 0;        // Step is 1, 2 or 5 times 10^StepExponent
};

// The ticks of [lo, hi] (lo <= hi, both finite): the smallest round step that leaves 3 to
// 7 multiples inside the range, else (a range too narrow for three) the largest step that
// leaves at least two. A range of one value has one tick, the value itself.
TTicks ChooseTicks(double lo, double hi);

// The labels of the ticks, one form for all: plain decimals with as many places as the
// step needs ("0.25", "-1.5", "200"), or a mantissa with as many places as the step
// needs and a power of ten ("2e6", "-1.5e-9") for a step of 10^6 and more, for values all
// below 10^-4 and where plain decimals would take more than 12 digits. Zero is "0". A one-value axis shows its value in the shortest text that reads back as it.
std::vector<std::string> TickLabels(const TTicks& ticks);

}  // namespace rot3d
