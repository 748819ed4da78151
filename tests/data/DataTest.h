#pragma once
// What the data reader tests share: files in a temporary folder, and the points a list
// holds, compared with NaN equal to NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <rot3d/components/DataList.h>
#include <rot3d/data/Reader.h>

#include "../TempDir.h"
#include "../ThrownMessage.h"

namespace rot3d::testing {

struct Point {
  double X = 0, Y = 0, Z = 0;
  friend bool operator==(const Point& a, const Point& b) {
    auto same = [](double p, double q) { return p == q || (std::isnan(p) && std::isnan(q)); };
    return same(a.X, b.X) && same(a.Y, b.Y) && same(a.Z, b.Z);
  }
  friend std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << "(" << p.X << ", " << p.Y << ", " << p.Z << ")";
  }
};

inline std::vector<Point> Points(const TDataList& list) {
  std::vector<Point> points;
  for (const DataItem& item : list) points.push_back({item.X, item.Y, item.Z});
  return points;
}

inline std::vector<TColor> Colors(const TDataList& list) {
  std::vector<TColor> colors;
  for (const DataItem& item : list) colors.push_back(item.Color);
  return colors;
}

inline std::vector<int> Marks(const TDataList& list) {
  std::vector<int> marks;
  for (const DataItem& item : list) marks.push_back(item.Mark);
  return marks;
}

// Options that choose x, y and z as the command line does: numbers or header names.
inline data::TReadOptions ColumnOptions(const std::string& x, const std::string& y, const std::string& z) {
  data::TReadOptions options;
  options.X = data::TColumn::Parse(x);
  options.Y = data::TColumn::Parse(y);
  options.Z = data::TColumn::Parse(z);
  return options;
}

// A folder for the test's files, and loads of them into List.
class DataFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = Dir / name;
    WriteText(path, content);
    return path;
  }
  data::TLoadReport Load(const std::string& content, const data::TReadOptions& options = {}) {
    return data::ReadFile(Write("data.txt", content), List, options);
  }
  // The message of the EDataError a load raises, with the folder's path cut from its start.
  std::string LoadError(const std::string& content, const data::TReadOptions& options = {}) {
    return Relative(MessageOf<data::EDataError>([&] { Load(content, options); }));
  }
  std::string Relative(const std::string& message) const {
    const std::string prefix = Dir.Path().string() + "/";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
  }

  TempDir Dir;
  TDataList List;
};

}  // namespace rot3d::testing
