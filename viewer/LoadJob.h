#pragma once
// One file read on a thread of its own into a data list of its own. The job tells its
// progress and its end through queued signals, so that they reach the GUI thread; what it
// read is taken from it there, once it has finished. The read begins with Start, once the
// signals are connected: a small file may be read before the next line of the caller
// runs. Destroying a job stops the read and waits for the thread.
#include <rot3d/components/DataList.h>
#include <rot3d/data/Options.h>
#include <rot3d/data/Report.h>

#include <QObject>
#include <QString>
#include <atomic>
#include <optional>
#include <thread>

#include "FileStamp.h"

namespace rot3d::viewer {

class TLoadJob : public QObject {
  Q_OBJECT

 public:
  enum class TOutcome { Running, Loaded, Cancelled, Failed };

  // The options' Progress and Stop are the job's own.
  TLoadJob(const QString& path, data::TReadOptions options, QObject* parent = nullptr);
  ~TLoadJob() override;

  // Starts the read on its thread; once only.
  void Start();

  const QString& Path() const { return FPath; }
  // Asks the read to stop; it ends as Cancelled at its next block, having kept nothing.
  void Cancel() { FThread.request_stop(); }

  // Once finished has been signalled:
  TOutcome Outcome() const { return FOutcome; }
  const QString& Error() const { return FError; }  // Failed: what went wrong, and where
  const data::TLoadReport& Report() const { return FReport; }
  // The options it was read with, without the job's own Progress and Stop.
  data::TReadOptions Options() const;
  // The file as it was before the read; none for a pipe or a device.
  const std::optional<TFileStamp>& Stamp() const { return FStamp; }
  double Seconds() const { return FSeconds; }  // the read, from start to end
  TDataList TakeList() { return std::move(FList); }

 signals:
  void progress(qulonglong bytesRead, qulonglong totalBytes);
  void finished();

 private:
  void Run(std::stop_token stop);

  const QString FPath;
  data::TReadOptions FOptions;
  // Written by the thread before it signals finished; read on the GUI thread after.
  TDataList FList;
  data::TLoadReport FReport;
  std::optional<TFileStamp> FStamp;
  TOutcome FOutcome = TOutcome::Running;
  QString FError;
  double FSeconds = 0;
  std::jthread FThread;
};

}  // namespace rot3d::viewer
