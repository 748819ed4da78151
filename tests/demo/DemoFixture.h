#pragma once
// A fresh main form per test, shown on the offscreen screen, with helpers that act as a
// user would: mouse and keys through the window system, menus and dialogs by their items.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

#include "../PixmapImage.h"
#include "Random.h"
#include "Rot3data.h"
#include <rot3d/host/Application.h>

namespace demotest {

using rot3d::testing::ToImage;

// Runs `action` once `ready` returns non-null, from inside whatever modal loop is running.
template <class T>
void WhenReady(std::function<T*()> ready, std::function<void(T&)> action, int triesLeft = 500) {
  QTimer::singleShot(10, qApp, [=] {
    if (T* target = ready())
      action(*target);
    else if (triesLeft > 0)
      WhenReady(ready, action, triesLeft - 1);
    else
      ADD_FAILURE() << "the awaited window did not appear";
  });
}

inline QMenu* OpenPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

inline QAction* FindAction(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions())
    if (action->text() == text) return action;
  return nullptr;
}

// Clicks a menu item, the way a user picks it with the mouse.
inline void ClickItem(QMenu& menu, const QString& text) {
  QAction* action = FindAction(menu, text);
  if (!action) {
    ADD_FAILURE() << "no menu item " << text.toStdString();
    menu.close();
    return;
  }
  QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
}

class DemoForm : public ::testing::Test {
 protected:
  void SetUp() override {
    demo::RandSeed = demo::InitialRandSeed;
    demo::AutoRotAngleX = 0;
    demo::AutoRotAngleY = 0;
    ASSERT_TRUE(FDir.isValid());
    FOldDir = QDir::currentPath();
    QDir::setCurrent(FDir.path());
    form = std::make_unique<demo::TForm1>(nullptr);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
  }

  void TearDown() override {
    form.reset();
    QDir::setCurrent(FOldDir);
    rot3d::host::Application().OnException = nullptr;
  }

  QWindow* Window() const { return form->Handle()->windowHandle(); }
  static QScrollBar& Bar(rot3d::host::TScrollBar* bar) { return *static_cast<QScrollBar*>(bar->Handle()); }
  static QAbstractButton& Button(rot3d::host::TWinControl* control) {
    return *static_cast<QAbstractButton*>(control->Handle());
  }

  // The form's pixels as the screen shows them.
  QImage Screen() const {
    return form->Handle()->screen()->grabWindow(form->Handle()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  QImage ChartOnScreen() const {
    const auto* c = form->Rot3D1;
    return Screen().copy(c->Left(), c->Top(), c->Width(), c->Height());
  }
  QImage ChartBitmap() const { return ToImage(form->Rot3D1->ChartBitmap().Pixels()); }

  // Mouse input on the chart, in the chart's coordinates, through the window system.
  QPoint OnChart(int x, int y) const { return QPoint(form->Rot3D1->Left() + x, form->Rot3D1->Top() + y); }
  void MoveOnChart(int x, int y) { QTest::mouseMove(Window(), OnChart(x, y)); }
  void PressOnChart(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(Window(), button, {}, OnChart(x, y));
  }
  void ReleaseOnChart(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(Window(), button, {}, OnChart(x, y));
  }
  void DragOnChart(QPoint from, QPoint to, int steps = 4) {
    MoveOnChart(from.x(), from.y());
    PressOnChart(from.x(), from.y());
    for (int i = 1; i <= steps; ++i) {
      const QPoint p = from + (to - from) * i / steps;
      MoveOnChart(p.x(), p.y());
    }
    ReleaseOnChart(to.x(), to.y());
  }

  // Right-clicks the chart and picks the items in turn (sub-menus first).
  void ChooseFromPopup(const QStringList& path) {
    auto pick = std::make_shared<std::function<void(int)>>();
    *pick = [path, weak = std::weak_ptr(pick)](int level) {
      WhenReady<QMenu>(
          [level, path]() -> QMenu* {
            QMenu* menu = OpenPopup();
            // A sub-menu is ready once it is the active popup.
            return menu && (level == 0 || FindAction(*menu, path[level])) ? menu : nullptr;
          },
          [level, path, weak](QMenu& menu) {
            const bool last = level + 1 == path.size();
            ClickItem(menu, path[level]);
            if (auto next = weak.lock(); next && !last) (*next)(level + 1);
          });
    };
    (*pick)(0);
    PressOnChart(200, 150, Qt::RightButton);
    QTest::mouseRelease(Window(), Qt::RightButton, {}, OnChart(200, 150));
  }

  QTemporaryDir FDir;
  QString FOldDir;
  std::unique_ptr<demo::TForm1> form;
};

}  // namespace demotest
