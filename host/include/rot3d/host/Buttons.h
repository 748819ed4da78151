#pragma once
// Buttons: the speed button, which can stay down, and the bit button with a glyph.
#include <string>

#include <rot3d/host/WinControl.h>
#include <rot3d/platform/Pixmap.h>

class QPushButton;

namespace rot3d::host {

// With GroupIndex 0 a plain button. Otherwise a click puts it down (releasing the other
// buttons of its group on the same form); a click on a down button lets it up only when
// AllowAllUp is set. OnClick follows every click, after Down has changed; writing Down
// raises no click.
class TSpeedButton : public TWinControl {
 public:
  explicit TSpeedButton(platform::TComponent* owner);
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int index);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool allow) { FAllowAllUp = allow; }
  bool Down() const;
  void SetDown(bool down);

  platform::TNotifyEvent OnClick;

 private:
  class TButton;
  QPushButton* Button() const;
  void Clicked();
  void ReleaseOthersOfGroup();
  std::string FCaption;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
};

// Glyph: a 16-colour picture, one text line per pixel row and one hexadecimal digit per
// pixel, indexing the 16 standard colours (0 clBlack, 1 clMaroon, 2 clGreen, 3 clOlive,
// 4 clNavy, 5 clPurple, 6 clTeal, 7 clGray, 8 clSilver, 9 clRed, A clLime, B clYellow,
// C clBlue, D clFuchsia, E clAqua, F clWhite); silver pixels are transparent.
class TBitBtn : public TWinControl {
 public:
  explicit TBitBtn(platform::TComponent* owner);
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption);
  const std::string& Glyph() const { return FGlyph; }
  void SetGlyph(const std::string& glyph);  // EPropertyError for rows of unequal length or other characters
  // The glyph's pixels as 0xAARRGGBB, transparent where silver.
  const platform::TPixmap& GlyphPixels() const { return FGlyphPixels; }

  platform::TNotifyEvent OnClick;

 private:
  QPushButton* Button() const;
  std::string FCaption;
  std::string FGlyph;
  platform::TPixmap FGlyphPixels;
};

// Parses a glyph text as TBitBtn describes it; EPropertyError names the first fault.
platform::TPixmap ParseGlyph(const std::string& text);

}  // namespace rot3d::host
