// The standard controls on their own widgets.
#include <rot3d/host/StdCtrls.h>

#include <gtest/gtest.h>

#include <QLabel>

namespace {

TEST(Label, ShowsItsCaptionAsPlainTextEvenWhenItLooksLikeMarkup) {
  rot3d::host::TLabel label(nullptr);
  const std::string caption = "<b>x</b> & <i>y</i>";
  label.SetCaption(caption);
  const auto& widget = *static_cast<QLabel*>(label.Handle());
  // Every character takes its room, the tags included.
  EXPECT_GE(widget.sizeHint().width(), widget.fontMetrics().horizontalAdvance(QString::fromStdString(caption)));
}

}  // namespace
