/*
 * Builds the message texts of the file and conversion exceptions from the names and reasons given,
 * so that throw sites pass only the parts that vary.
 */
#include <rot3d/platform/Errors.h>

namespace rot3d::platform {

EFCreateError::EFCreateError(const std::string& fileName) : EInputError("Cannot create file " + fileName) {}

EWriteError::EWriteError(const std::string& fileName, const std::string& reason)
    : EInputError("Cannot write file " + fileName + " (" + reason + ")") {}

EConvertError::EConvertError(const std::string& sourceClass, const std::string& destClass)
    : Exception("Cannot assign a " + sourceClass + " to a " + destClass) {}

}  // namespace rot3d::platform
