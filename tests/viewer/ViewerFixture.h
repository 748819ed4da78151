#pragma once
// A shown viewer window with fresh settings, data files written for each test, and ways
// to reach the dialogs the window opens.
#include <gtest/gtest.h>
#include <rot3d/qt/Convert.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QString>
#include <QTest>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TimedChart.h"
#include "TempDir.h"
#include "ViewerWindow.h"

// Qt's text as gtest prints it in a failure.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace rot3d::viewer::testing {

using rot3d::testing::WriteText;

// A .npy file of rows x 3 little-endian doubles, in C order.
inline void WriteNpy(const std::string& path, const std::vector<double>& values) {
  std::string header =
      "{'descr': '<f8', 'fortran_order': False, 'shape': (" + std::to_string(values.size() / 3) + ", 3), }";
  while ((10 + header.size() + 1) % 64 != 0) header += ' ';
  header += '\n';
  std::string bytes = std::string("\x93NUMPY\x01\x00", 8);
  bytes += static_cast<char>(header.size() & 0xFF);
  bytes += static_cast<char>(header.size() >> 8);
  bytes += header;
  bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
  WriteText(path, bytes);
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    window = std::make_unique<TViewerWindow>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override { window.reset(); }

  QString Path(const std::string& name) const { return QString::fromStdString(dir / name); }
  QString Write(const std::string& name, const std::string& text) const {
    WriteText(dir / name, text);
    return Path(name);
  }

  // Until the load in progress has ended.
  bool WaitLoaded() const {
    return QTest::qWaitFor([&] { return !window->Loading(); }, 20000);
  }
  // The visible dialog of this class the window opened, once it is there.
  template <class T>
  T* Dialog() const {
    T* found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
          for (T* dialog : window->findChildren<T*>())
            if (dialog->isVisible()) found = dialog;
          return found != nullptr;
        },
        5000);
    return shown ? found : nullptr;
  }
  template <class T>
  bool NoDialog() const {
    QApplication::processEvents();
    for (T* dialog : window->findChildren<T*>())
      if (dialog->isVisible()) return false;
    return true;
  }
  // A menu entry by its text without the accelerator marks.
  QAction* Action(const QString& text) const {
    for (QAction* action : window->findChildren<QAction*>())
      if (action->text().remove('&') == text) return action;
    ADD_FAILURE() << "no menu entry " << text.toStdString();
    return nullptr;
  }
  // Chooses the file in a file dialog and accepts it, as a click on its button does.
  static void ChooseFile(QFileDialog* files, const QString& path) {
    files->selectFile(path);
    static_cast<QDialog*>(files)->accept();
  }
  QString Status(const char* part) const { return window->statusBar()->findChild<QLabel*>(part)->text(); }

  TRot3D& Chart() const { return window->View().chart(); }
  // The chart's own picture of what it shows now.
  QImage ChartPicture() const { return qt::ToQImage(Chart().DrawPicture().Pixels()); }

  rot3d::testing::TempDir dir;
  std::unique_ptr<TViewerWindow> window;
};

}  // namespace rot3d::viewer::testing
