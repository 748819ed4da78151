#pragma once
// A file name from Qt's text to the bytes the file system knows it by.
#include <QFile>
#include <QString>
#include <string>

namespace rot3d::viewer {

inline std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace rot3d::viewer
