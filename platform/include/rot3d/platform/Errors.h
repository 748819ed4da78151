#pragma once
// The project's exceptions: each carries a message for the default error report. Every
// error of the project's own derives from Exception, and every fault of what a caller gave
// (a file, an option, a scene, a value) from EInputError, so that a front end tells them
// apart with one handler each: a command line exits with status 2 for an EInputError and
// 1 for anything else (out of memory, a library's failure, a fault of ours).
#include <stdexcept>
#include <string>

namespace rot3d::platform {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message), FMessage(message) {}
  // The whole message, also past a NUL that a name in it may hold, where what() ends.
  const std::string& Message() const { return FMessage; }

 private:
  std::string FMessage;
};

class EInputError : public Exception {
 public:
  // namesItsFile: the message begins with the file it is about ("data.csv:3:7: ..."), so
  // that a command line shows it as it is rather than after its own name.
  explicit EInputError(const std::string& message, bool namesItsFile = false)
      : Exception(message), FNamesItsFile(namesItsFile) {}
  bool NamesItsFile() const { return FNamesItsFile; }

 private:
  bool FNamesItsFile;
};

// A file that cannot be created: "Cannot create file %s".
class EFCreateError : public EInputError {
 public:
  explicit EFCreateError(const std::string& fileName);
};

// A failure while a file is being written: "Cannot write file %s (reason)".
class EWriteError : public EInputError {
 public:
  EWriteError(const std::string& fileName, const std::string& reason);
};

// A copy between objects that cannot copy: "Cannot assign a %s to a %s".
class EConvertError : public Exception {
 public:
  EConvertError(const std::string& sourceClass, const std::string& destClass);
};

// A published property written by name with a value it cannot take: "property X: ...".
class EPropertyError : public EInputError {
 public:
  explicit EPropertyError(const std::string& message) : EInputError(message) {}
};

// A property name that the class does not publish: "property X: unknown; did you mean Y?".
class EUnknownProperty : public EPropertyError {
 public:
  using EPropertyError::EPropertyError;
};

}  // namespace rot3d::platform
