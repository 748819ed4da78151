#pragma once
// The time each phase of a run took and the process's peak memory when it ended, for
// rot3d-render --stats.
#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

namespace rot3d::render {

class TPhaseStats {
 public:
  using Clock = std::chrono::steady_clock;

  // `phases` are listed first, in this order, even those that never take any time.
  explicit TPhaseStats(const std::vector<std::string>& phases = {}) {
    for (const std::string& phase : phases) Add(phase, {});
  }

  // Adds `time` to the phase (created at its first mention, listed in that order) and
  // notes the peak memory so far.
  void Add(const std::string& phase, Clock::duration time);

  // Runs f() as (a part of) the phase.
  template <class F>
  decltype(auto) Time(const std::string& phase, F&& f) {
    struct TAdd {
      TPhaseStats& Stats;
      const std::string& Phase;
      Clock::time_point Start = Clock::now();
      ~TAdd() { Stats.Add(Phase, Clock::now() - Start); }
    } add{*this, phase};
    return f();
  }

  // One line a phase: its name, its time in milliseconds, the peak memory in MiB.
  void Print(std::ostream& out) const;

 private:
  struct TPhase {
    std::string Name;
    Clock::duration Time{};
    long PeakKiB = 0;
  };
  std::vector<TPhase> FPhases;
};

}  // namespace rot3d::render
