#pragma once
// Saving a whole file so that readers see either the old file or the complete new one:
// the bytes go to a temporary file in the target's directory, which then takes the
// target's name. Nothing is left behind on failure. The target is looked at again just
// before it is replaced: a FIFO, socket or device that appeared there meanwhile is refused
// too, unless it appears in the microseconds between that look and the rename.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace rot3d::platform {

// Where the new contents wait until they are complete.
enum class TTempFile {
  // An unnamed file (O_TMPFILE) that gets a name only once it is complete. A new file is
  // linked straight to the target's name, so that a killed save leaves nothing; a file
  // that replaces another is linked to a hidden name and renamed, and a save killed
  // between the two leaves that hidden file. File systems without unnamed files get a
  // Named one.
  UnnamedWherePossible,
  // A hidden file named after the target (".chart.png.123456.tmp"), removed on failure
  // but left behind by a process killed during the save.
  Named,
  // Either way, each save of a target first removes the hidden files that killed saves of
  // it left; one whose save is still running is locked (flock) and stays.

};

// Raises EFCreateError("Cannot create file <fileName>") when the file cannot be created
// (no such directory, no permission, a name the file system refuses, a directory, FIFO,
// socket or device of that name, where nothing is touched) and
// EWriteError("Cannot write file <fileName> (reason)") when writing fails. An existing
// file keeps its permissions; a new one gets 0666 less the umask. Writing to a symbolic
// link replaces the file it points to.
void SaveFileSafely(const std::string& fileName, std::span<const std::uint8_t> bytes,
                    TTempFile temp = TTempFile::UnnamedWherePossible);

// Takes the next piece of a file's contents and writes it at once.
using TByteSink = std::function<void(std::span<const std::uint8_t>)>;
// Produces a file's contents by handing them to the sink, piece by piece.
using TContentWriter = std::function<void(const TByteSink&)>;

// The same save for contents too large to hold in memory at once: `write` runs once and
// hands its pieces on as it makes them. Should it raise, the save ends with its exception
// and leaves nothing behind, as a failed write does.
void SaveFileSafely(const std::string& fileName, const TContentWriter& write,
                    TTempFile temp = TTempFile::UnnamedWherePossible);

}  // namespace rot3d::platform
