// One look for all text: the form's face, drawn unblended as the chart and the read-outs
// draw it, in the form's standard controls and in the menus, dialogs and message boxes.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <set>
#include <stdexcept>

#include "DemoFixture.h"
#include <rot3d/platform/Bitmap.h>

namespace demotest {
namespace {

// The parts of a font that decide how text looks here. The defaulted comparison needs all three to
// match, and a font set in points fails it, because Qt then gives a pixel size of -1.
struct TFace {
  QString Family;
  int PixelSize;
  bool Unblended;
  friend bool operator==(const TFace&, const TFace&) = default;
};

// GoogleTest finds this function by its argument type and uses it in failure messages, which would
// otherwise show the raw bytes of the struct.
void PrintTo(const TFace& face, std::ostream* os) {
  *os << face.Family.toStdString() << " " << face.PixelSize << " px" << (face.Unblended ? ", unblended" : ", smoothed");
}

TFace FaceOf(const QFont& font) {
  // The style strategy is a set of flags, so the one bit is tested and others may be set beside
  // it.
  return {font.family(), font.pixelSize(), (font.styleStrategy() & QFont::NoAntialias) != 0};
}

// The form's font, "MS Sans Serif" with a character height of 13 pixels, is drawn with
// Liberation Sans.
const TFace FormFace{"Liberation Sans", 13, true};

// Null while no modal window is open. qobject_cast passes null on and also gives null for another
// kind of dialog, so the conditions below hold only for the dialog they wait for.
QWidget* ActiveModal() { return QApplication::activeModalWidget(); }

class TextLook : public DemoForm {
 protected:
  // A text in black on white, by the canvas and by Qt with the font a widget was given.
  static QImage CanvasText(const rot3d::platform::TFont& font, const std::string& text);
  static QImage QtText(const QFont& font, const std::string& text);
};

// Each WhenReady is set up before the action that opens its window, because that action may not
// return until the window is closed. The callbacks note the fonts and then close what they were
// given, so that the test can go on.
TEST_F(TextLook, MenusDialogsAndMessageBoxesUseTheFormsFace) {
  std::vector<std::pair<std::string, TFace>> seen;
  WhenReady<QMenu>(OpenPopup, [&](QMenu& menu) {
    seen.emplace_back("popup menu", FaceOf(menu.font()));
    menu.close();
  });
  PressOnChart(200, 150, Qt::RightButton);
  ReleaseOnChart(200, 150, Qt::RightButton);

  WhenReady<QFileDialog>([] { return qobject_cast<QFileDialog*>(ActiveModal()); },
                         [&](QFileDialog& dialog) {
                           seen.emplace_back("save dialog", FaceOf(dialog.font()));
                           if (auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit"))
                             seen.emplace_back("save dialog's name field", FaceOf(edit->font()));
                           // Rejecting the dialog ends it without a file name being chosen.
                           dialog.reject();
                         });
  ChooseFromPopup({"copy", "To BMP File"});

  WhenReady<QMessageBox>([] { return qobject_cast<QMessageBox*>(ActiveModal()); },
                         [&](QMessageBox& box) {
                           seen.emplace_back("error box", FaceOf(box.font()));
                           box.accept();
                         });
  rot3d::host::Application().ShowException(std::runtime_error("Cannot create file x.bmp"));

  // Two entries come from the save dialog and one each from the menu and the error box. A callback
  // that never ran, or a name field that was not found, shows up here as a smaller count.
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& [what, face] : seen) EXPECT_EQ(face, FormFace) << what;
}

// The ink of a picture: the pixels that are not the background, relative to the top-left
// corner of their bounding box.
struct TInk {
  std::set<std::pair<int, int>> Pixels;
  std::set<QRgb> Colours;  // of every pixel, background included
};

// Works in two passes: the first finds the left and top edges of the ink, the second stores each
// ink pixel relative to them. Ink at (4, 7) and (6, 9) becomes (0, 0) and (2, 2), so the same
// glyphs compare equal wherever they were drawn. A blank picture gives an empty Pixels set.
TInk InkOf(const QImage& image, QRgb background) {
  TInk ink;
  // Starting from the full width and height lets the first ink pixel lower both values.
  int left = image.width(), top = image.height();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
      ink.Colours.insert(pixel);
      if (pixel == (background & 0xFFFFFF)) continue;
      left = std::min(left, x);
      top = std::min(top, y);
    }
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) ink.Pixels.insert({x - left, y - top});
  return ink;
}


QImage TextLook::CanvasText(const rot3d::platform::TFont& font, const std::string& text) {
  rot3d::platform::TBitmap bitmap(400, 30);
  auto& canvas = bitmap.Canvas();
  canvas.Brush.SetColor(rot3d::platform::clWhite);
  canvas.FillRect({0, 0, 400, 30});
  canvas.Font = font;
  // Replaces the font's own colour, so that a coloured label is compared by its shapes alone.
  canvas.Font.SetColor(rot3d::platform::clBlack);
  canvas.TextOut(4, 4, text);
  return ToImage(bitmap.Pixels());
}

QImage TextLook::QtText(const QFont& font, const std::string& text) {
  QImage image(400, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // drawText takes the baseline while TextOut is given the top of the text, hence the added
  // ascent. A small difference in height would not matter, as InkOf drops the position.
  painter.drawText(4, 4 + QFontMetrics(font).ascent(), QString::fromStdString(text));
  return image;
}

TEST_F(TextLook, QtDrawsTheTextsWithTheCanvassGlyphs) {
  const std::string text = "left click and drag 0.80 Auto Rotation Exit";
  const struct {
    const char* What;
    rot3d::platform::TFont Font;
    QFont QtFont;
  } cases[] = {
      {"the application", form->Font(), QApplication::font()},
      {"a control with the form's font", form->CheckBox1->Font(), form->CheckBox1->Handle()->font()},
      {"a label with a bold font of its own", form->Label1->Font(), form->Label1->Handle()->font()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TInk ours = InkOf(CanvasText(c.Font, text), 0xFFFFFF), theirs = InkOf(QtText(c.QtFont, text), 0xFFFFFF);
    // Smoothed glyphs would add shades of grey, so exactly two colours means that no edge was
    // blended.
    EXPECT_EQ(theirs.Colours, (std::set<QRgb>{0x000000, 0xFFFFFF})) << "blended glyphs";
    EXPECT_EQ(theirs.Pixels, ours.Pixels);
  }
  EXPECT_NE(InkOf(CanvasText(form->Label1->Font(), text), 0xFFFFFF).Pixels,
            InkOf(CanvasText(form->Font(), text), 0xFFFFFF).Pixels);  // bold is another face
}

TEST_F(TextLook, LabelsOnTheFormAreUnblended) {
  for (rot3d::host::TLabel* label : {form->Label1, form->Label2}) {
    // grab() renders the label as the widget draws itself, so this covers the real control and not
    // only its font.
    const TInk ink = InkOf(label->Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32), 0xC0C0C0);
    EXPECT_EQ(ink.Colours, (std::set<QRgb>{0x000080, 0xC0C0C0})) << label->Name();
    EXPECT_FALSE(ink.Pixels.empty());
  }
}

}  // namespace
}  // namespace demotest
