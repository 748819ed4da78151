/*
 * Wraps Qt push buttons as two components whose properties and click event can be reached by name.
 * The setters keep the value in the component and pass it on to the Qt widget while there is one.
 * Clicks arrive through Qt's clicked signal and leave through Raise(OnClick). TSpeedButton adds a
 * down state shared out among the buttons of a group, which it finds by walking its owner's
 * components. TBitBtn adds a picture written as text, which ParseGlyph decodes and ToIcon hands to
 * Qt.
 */
#include <rot3d/host/Buttons.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <array>
#include <sstream>

#include <rot3d/host/Form.h>
#include <rot3d/platform/Errors.h>
#include <rot3d/qt/Convert.h>

namespace rot3d::host {
namespace props = platform::props;

// ---- TSpeedButton

// Qt's toggle, with the speed button's rule for letting a down button up.
class TSpeedButton::TButton : public QPushButton {
 public:
  explicit TButton(TSpeedButton& owner) : FOwner(owner) {}

 protected:
  void nextCheckState() override {
    // Qt asks this on a click, not in setChecked, so a button held down here can still be let up
    // by SetDown(false). Qt emits clicked even when the state stays, so OnClick is raised all the
    // same.
    if (isChecked() && !FOwner.AllowAllUp()) return;
    QPushButton::nextCheckState();
  }

 private:
  TSpeedButton& FOwner;
};

const platform::TClassInfo& TSpeedButton::StaticClassInfo() {
  using C = TSpeedButton;
  static const platform::TClassInfo info{
      "TSpeedButton",
      &TWinControl::StaticClassInfo(),
      {props::String("Caption", &C::Caption, &C::SetCaption),
       props::Integer("GroupIndex", &C::GroupIndex, &C::SetGroupIndex),
       props::Boolean("AllowAllUp", &C::AllowAllUp, &C::SetAllowAllUp),
       props::Boolean("Down", &C::Down, &C::SetDown)},
      {props::Event("OnClick", platform::TEventType::Notify, &C::OnClick)}};
  return info;
}

// The Qt button is made before the base class is constructed, so TButton may only keep the
// reference here; it first uses it on a click.
TSpeedButton::TSpeedButton(platform::TComponent* owner) : TWinControl(owner, new TButton(*this), false) {
  Button()->setFocusPolicy(Qt::NoFocus);  // a speed button never takes the focus
  QObject::connect(Button(), &QPushButton::clicked, [this] { Clicked(); });
}

QPushButton* TSpeedButton::Button() const { return static_cast<QPushButton*>(Handle()); }

void TSpeedButton::SetCaption(const std::string& caption) {
  FCaption = caption;
  if (QPushButton* button = Button()) button->setText(qt::ToQString(caption));
}

void TSpeedButton::SetGroupIndex(int index) {
  FGroupIndex = index;
  if (QPushButton* button = Button()) {
    // Let it up while it is still checkable, as Qt ignores setChecked on a button that is not.
    // Group 0 is a plain push button that cannot stay down.
    if (index == 0) button->setChecked(false);
    button->setCheckable(index != 0);
  }
}

bool TSpeedButton::Down() const { return Button() && Button()->isChecked(); }

void TSpeedButton::SetDown(bool down) {
  QPushButton* button = Button();
  // Without a group there is no down state, so GroupIndex must be set before Down, also in a form
  // description, whose properties are written in the order given.
  if (!button || FGroupIndex == 0 || down == Down()) return;
  button->setChecked(down);
  if (down) ReleaseOthersOfGroup();
}

void TSpeedButton::Clicked() {
  // Qt has already changed the state when clicked is emitted, so Down() tells the new one.
  if (Down()) ReleaseOthersOfGroup();
  Raise(OnClick);
}

void TSpeedButton::ReleaseOthersOfGroup() {
  if (!Owner()) return;
  // With A and B in group 1 and C in group 2, pressing B lets up A and leaves C. SetDown(false)
  // releases nobody in turn, so this does not recurse.
  for (platform::TComponent* c : Owner()->Components())
    if (auto* other = dynamic_cast<TSpeedButton*>(c); other && other != this && other->GroupIndex() == FGroupIndex)
      other->SetDown(false);
}

// ---- TBitBtn

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

QIcon ToIcon(const platform::TPixmap& pixels) {
  // The format keeps an alpha channel, which the transparent pixels of a glyph need.
  QImage image(pixels.Width(), pixels.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x) image.setPixel(x, y, pixels.At(x, y));
  QIcon icon;
  const QPixmap pixmap = QPixmap::fromImage(image);
  icon.addPixmap(pixmap, QIcon::Normal);
  icon.addPixmap(pixmap, QIcon::Active);
  return icon;
}

}  // namespace

// One row of text is one row of pixels, one hex digit a pixel: "01", "23" gives a picture 2 wide
// and 2 high. Empty lines are skipped and not counted in the row numbers of the messages. The
// first row sets the width that the others must match.
platform::TPixmap ParseGlyph(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) rows.push_back(line);
  if (rows.empty()) return {};
  const int width = static_cast<int>(rows.front().size());
  platform::TPixmap pixels(width, static_cast<int>(rows.size()), 0);
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    if (static_cast<int>(rows[y].size()) != width)
      throw platform::EPropertyError("glyph row " + std::to_string(y + 1) + " is not " + std::to_string(width) +
                                     " pixels wide");
    for (int x = 0; x < width; ++x) {
      const int index = HexDigit(rows[y][x]);
      if (index < 0)
        throw platform::EPropertyError("glyph row " + std::to_string(y + 1) + ": '" + rows[y][x] +
                                       "' is not a colour digit 0..F");
      const platform::TColor color = platform::StandardColors[index];
      // Silver stands for transparent: its pixel is 0, with no alpha, while the other colours get
      // full alpha.
      pixels.Row(y)[x] = color == platform::clSilver ? 0u : 0xFF000000u | platform::RGBToPixel(color);
    }
  }
  return pixels;
}

const platform::TClassInfo& TBitBtn::StaticClassInfo() {
  using C = TBitBtn;
  static const platform::TClassInfo info{
      "TBitBtn",
      &TWinControl::StaticClassInfo(),
      {props::String("Caption", &C::Caption, &C::SetCaption), props::String("Glyph", &C::Glyph, &C::SetGlyph)},
      {props::Event("OnClick", platform::TEventType::Notify, &C::OnClick)}};
  return info;
}

TBitBtn::TBitBtn(platform::TComponent* owner) : TWinControl(owner, new QPushButton, true) {
  QObject::connect(Button(), &QPushButton::clicked, [this] { Raise(OnClick); });
}

QPushButton* TBitBtn::Button() const { return static_cast<QPushButton*>(Handle()); }

void TBitBtn::SetCaption(const std::string& caption) {
  FCaption = caption;
  if (QPushButton* button = Button()) button->setText(qt::ToQString(caption));
}

void TBitBtn::SetGlyph(const std::string& glyph) {
  // Parsed first because it may throw: a bad glyph then leaves the old text, pixels and icon as
  // they were.
  FGlyphPixels = ParseGlyph(glyph);
  FGlyph = glyph;
  if (QPushButton* button = Button()) {
    button->setIcon(ToIcon(FGlyphPixels));
    // The icon is shown at the glyph's own size, not at the style's default.
    button->setIconSize(QSize(FGlyphPixels.Width(), FGlyphPixels.Height()));
  }
}

}  // namespace rot3d::host
