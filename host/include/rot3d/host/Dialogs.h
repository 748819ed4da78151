#pragma once
// The save-file dialog.
#include <string>

#include <rot3d/platform/Component.h>

namespace rot3d::host {

// Execute opens a modal dialog on the current directory with FileName in its name field.
// A name holding a wildcard (* or ?) filters the listing and is not accepted; existing
// files are accepted without a question. On confirmation FileName holds the full path.
class TSaveDialog : public platform::TComponent {
 public:
  explicit TSaveDialog(platform::TComponent* owner) : platform::TComponent(owner) {}
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& name) { FFileName = name; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& title) { FTitle = title; }

  bool Execute();  // true when the user confirmed a name

 private:
  std::string FFileName;
  std::string FTitle;
};

}  // namespace rot3d::host
