/*
 * Reads one file on a worker thread and holds the list, report, stamp and outcome until the
 * receiver of finished takes them. Run writes each result before it emits finished, so the
 * receiver needs no lock, but it must not read them earlier.
 */
#include "LoadJob.h"

#include <rot3d/data/Errors.h>
#include <rot3d/data/Reader.h>
#include <rot3d/qt/Convert.h>

#include <chrono>
#include <exception>
#include <new>

#include "NativePath.h"

namespace rot3d::viewer {

TLoadJob::TLoadJob(const QString& path, data::TReadOptions options, QObject* parent)
    : QObject(parent), FPath(path), FOptions(std::move(options)) {}

TLoadJob::~TLoadJob() {
  FThread.request_stop();
  if (FThread.joinable()) FThread.join();
}

void TLoadJob::Start() {
  FThread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void TLoadJob::Run(std::stop_token stop) {
  const auto start = std::chrono::steady_clock::now();
  FOptions.Stop = stop;
  FOptions.Progress = [this](std::uint64_t bytesRead, std::uint64_t totalBytes) {
    emit progress(bytesRead, totalBytes);
  };
  try {
    // The stamp is taken first, so that it describes the file from before the read even if the
    // file changes meanwhile.
    FStamp = TFileStamp::Of(NativePath(FPath));
    FReport = data::ReadFile(NativePath(FPath), FList, FOptions);
    FOutcome = TOutcome::Loaded;
  } catch (const data::ELoadCancelled&) {
    FOutcome = TOutcome::Cancelled;
  } catch (const std::bad_alloc&) {
    FOutcome = TOutcome::Failed;
    FError = tr("%1: not enough memory to hold its points").arg(FPath);
  } catch (const std::exception& error) {
    FOutcome = TOutcome::Failed;
    FError = qt::MessageToQString(error.what());
  }
  // A stopped or failed read may leave points behind; TakeList then gives an empty list.
  if (FOutcome != TOutcome::Loaded) FList = TDataList();
  FSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  emit finished();
}

data::TReadOptions TLoadJob::Options() const {
  data::TReadOptions options = FOptions;
  options.Progress = nullptr;
  options.Stop = {};
  return options;
}

}  // namespace rot3d::viewer
