#pragma once
// A chart serves one thread at a time. The module works on a chart without Python's lock,
// so that other Python threads run meanwhile; one of them could then reach the chart in
// the middle of that work. TOneThread refuses it instead of letting the two race.
#include <mutex>
#include <stdexcept>
#include <thread>

namespace rot3d::python {

class TOneThread {
 public:
  // The calling thread uses the chart while a Use lives. Uses nested on that thread are
  // welcome (Python code that a call runs may call the chart again); a Use on another
  // thread meanwhile raises std::runtime_error.
  class Use {
   public:
    explicit Use(TOneThread& chart) : FChart(chart) { FChart.Enter(); }
    ~Use() { FChart.Leave(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    TOneThread& FChart;
  };

 private:
  void Enter() {
    const std::lock_guard lock(FMutex);
    if (FDepth > 0 && FUser != std::this_thread::get_id())
      throw std::runtime_error("the chart is in use by another thread; a chart takes one thread at a time");
    FUser = std::this_thread::get_id();
    ++FDepth;
  }
  void Leave() {
    const std::lock_guard lock(FMutex);
    --FDepth;
  }

  std::mutex FMutex;
  std::thread::id FUser;
  int FDepth = 0;
};

}  // namespace rot3d::python
