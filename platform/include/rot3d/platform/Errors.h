#pragma once
// The framework's exceptions: each carries a message for the default error report.
#include <stdexcept>
#include <string>

namespace rot3d::platform {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A file that cannot be created: "Cannot create file %s".
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& fileName);
};

// A failure while a file is being written: "Cannot write file %s (reason)".
class EWriteError : public Exception {
 public:
  EWriteError(const std::string& fileName, const std::string& reason);
};

// A copy between objects that cannot copy: "Cannot assign a %s to a %s".
class EConvertError : public Exception {
 public:
  EConvertError(const std::string& sourceClass, const std::string& destClass);
};

// A published property written by name with a value it cannot take: "property X: ...".
class EPropertyError : public Exception {
 public:
  using Exception::Exception;
};

// A property name that the class does not publish: "property X: unknown; did you mean Y?".
class EUnknownProperty : public EPropertyError {
 public:
  using EPropertyError::EPropertyError;
};

}  // namespace rot3d::platform
