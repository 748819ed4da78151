/*
 * Draws a number in a framed box with a caption on either side, as a control that repaints itself
 * whenever a property changes. Setters adjust their input, store it in FState and call Paint, so
 * FState must be complete before that call. Paint fits the height to the font, builds the picture
 * in an off-screen bitmap from the background up to the captions, and copies it to the screen in
 * one step. The number's text comes from FormatNumber, and PaintNumber replaces it when it is too
 * wide for the box.
 */
#include <rot3d/components/NumLab.h>

#include <algorithm>
#include <cmath>

#include <rot3d/platform/Bitmap.h>

namespace rot3d::numlab {

const platform::TClassInfo& TNumLab::StaticClassInfo() {
  using C = TNumLab;
  namespace props = platform::props;
  // Built on the first call and shared from then on. The ranges of LeftSpace and Precision mirror
  // the limits in their setters, so the two places have to change together.
  static const platform::TClassInfo info{
      "TNumLab",
      &platform::TGraphicControl::StaticClassInfo(),
      {
          props::Boolean("ParentFont", &C::ParentFont, &C::SetParentFont),
          props::Integer("LeftSpace", &C::LeftSpace, &C::SetLeftSpace)
              .WithRange(platform::TPropRange(0, "Width").IgnoringBelow()),
          props::Boolean("Empty", &C::Empty, &C::SetEmpty),
          props::Enumeration("FrameStyle", &C::FrameStyle, &C::SetFrameStyle),
          props::Integer("LabelWidth", &C::LabelWidth, &C::SetLabelWidth),
          props::Boolean("ParentShowHint", &C::ParentShowHint, &C::SetParentShowHint),
          props::Integer("Precision", &C::Precision, &C::SetPrecision)
              .WithRange(platform::TPropRange(0, MaxPrecision).IgnoringBelow()),
          props::String("LeftText", &C::LeftText, &C::SetLeftText),
          props::String("RightText", &C::RightText, &C::SetRightText),
          props::Float("Value", &C::Value, &C::SetValue),
          props::Enumeration("Alignment", &C::Alignment, &C::SetAlignment),
          props::Enumeration("DisplayType", &C::DisplayType, &C::SetDisplayType),
          props::Color("ColorLabBakG", &C::ColorLabBakG, &C::SetColorLabBakG),
          props::Color("ColorLabText", &C::ColorLabText, &C::SetColorLabText),
          props::Color("ColorOutBakG", &C::ColorOutBakG, &C::SetColorOutBakG),
          props::Color("ColorOutText", &C::ColorOutText, &C::SetColorOutText),
          props::Enumeration("ColorScheme", &C::ColorScheme, &C::SetColorScheme),
          props::String("OverflowIndicator", &C::OverflowIndicator, &C::SetOverflowIndicator),
      }};
  return info;
}

TNumLab::TNumLab(platform::TComponent* owner) : TGraphicControl(owner) {
  SetWidth(160);
  // Holds only until the first Paint, which sets the height from the font.
  SetHeight(28);
}

TNumLab::~TNumLab() = default;

template <class T>
void TNumLab::Change(T& field, const T& input, const T& stored) {
  // Compares with the value asked for, not the one stored. At a width of 160, asking twice for a
  // LeftSpace of 200 stores 160 and repaints both times, since 200 never equals 160.
  if (field == input) return;
  field = stored;
  Paint();
}

void TNumLab::SetLeftSpace(std::int16_t value) {
  // A negative value is ignored and the old one stays, whereas one that is too large is held to
  // the limit.
  if (value < 0) return;
  // Width is at most MaxControlSize, so it fits.
  Change(FState.LeftSpace, value, value > Width() ? static_cast<std::int16_t>(Width()) : value);
}

void TNumLab::SetPrecision(std::int16_t value) {
  if (value < 0) return;
  Change(FState.Precision, value, std::min<std::int16_t>(value, MaxPrecision));
}

void TNumLab::SetValue(double value) {
  // A NaN is ignored. It equals nothing, not even itself, so Change would otherwise store it and
  // repaint on every call.
  if (std::isunordered(value, FState.Value)) return;
  Change(FState.Value, value);
}

void TNumLab::SetColorScheme(TColorScheme value) {
  // Change is not used here because the scheme also sets two frame colours, and all three must be
  // in place before the repaint.
  if (value == FState.ColorScheme) return;
  FState.ColorScheme = value;
  const bool bwg = value == TColorScheme::csBWG;
  FState.ColorShadow = bwg ? platform::clGray : platform::clBtnShadow;
  FState.ColorHighlight = bwg ? platform::clWhite : platform::clBtnHighlight;
  Paint();
}

void TNumLab::SetEmpty(bool value) { Change(FState.Empty, value); }
void TNumLab::SetFrameStyle(TFrameStyle value) { Change(FState.FrameStyle, value); }
void TNumLab::SetLabelWidth(std::int16_t value) { Change(FState.LabelWidth, value); }
// The caption goes through LabelStr before the comparison, so a text whose stored form is
// unchanged causes no repaint.
void TNumLab::SetLeftText(const std::string& value) { Change(FState.LeftText, LabelStr(value)); }
void TNumLab::SetRightText(const std::string& value) { Change(FState.RightText, LabelStr(value)); }
void TNumLab::SetOverflowIndicator(const std::string& value) { Change(FState.OverflowIndicator, LabelStr(value)); }
void TNumLab::SetAlignment(TAlignment value) { Change(FState.Alignment, value); }
void TNumLab::SetDisplayType(TDisplay value) { Change(FState.DisplayType, value); }
void TNumLab::SetColorLabBakG(TColor value) { Change(FState.ColorLabBakG, value); }
void TNumLab::SetColorLabText(TColor value) { Change(FState.ColorLabText, value); }
void TNumLab::SetColorOutBakG(TColor value) { Change(FState.ColorOutBakG, value); }
void TNumLab::SetColorOutText(TColor value) { Change(FState.ColorOutText, value); }

void TNumLab::CopyFrom(const platform::TPersistent* source) {
  const auto* other = dynamic_cast<const TNumLab*>(source);
  if (!other) {
    TPersistent::CopyFrom(source);
    return;
  }
  // Takes over the whole state without going through the setters, so there is one repaint instead
  // of one for each property.
  FState = other->FState;
  Paint();
}

void TNumLab::CopyTo(platform::TPersistent& dest) const {
  auto* other = dynamic_cast<TNumLab*>(&dest);
  // Only into a label of this class or one of its bases.
  if (other && ClassInfo().InheritsFrom(other->ClassInfo())) {
    other->CopyFrom(this);
    return;
  }
  TPersistent::CopyTo(dest);
}

std::string TNumLab::NumberText() const {
  // The indicator can already come back from here: 3000000000 as dtHex lies outside the 32-bit
  // range and gives it whatever the box width.
  return FormatNumber(FState.Value, FState.DisplayType, FState.Precision, DecimalSeparator(), OverflowIndicator());
}

void TNumLab::Paint() {
  if (!Visible() && !Designing()) return;
  platform::TCanvas& screen = Canvas();
  screen.Font = Font();
  // Measures a fixed sample rather than the shown text, so the height changes with the font and
  // not with the number.
  const int th = screen.TextHeight(std::string(HeightSampleText));
  const int h = th + 2;
  // Must come before the bitmap is made, which takes its size from the control. A text height of
  // 13 gives h = 15 and a control height of 19.
  SetHeight(h + 4);

  platform::TBitmap bitmap(Width(), Height());
  platform::TCanvas& canvas = bitmap.Canvas();
  // The bitmap's canvas is separate from the screen's and needs the font too, or PaintNumber would
  // measure and draw with another one.
  canvas.Font = Font();

  canvas.Brush.SetColor(FState.ColorOutBakG);
  canvas.Pen.Color = FState.ColorOutBakG;
  canvas.Rectangle(0, 0, bitmap.Width(), bitmap.Height());

  const int L = FState.LeftSpace, W = FState.LabelWidth;
  const TFrameColors colors = FrameColors();
  canvas.Pen.Color = colors.Outline;
  // This brush stays set through PaintFrameLines and PaintNumber, so the number is drawn with the
  // box's background colour.
  canvas.Brush.SetColor(FState.ColorLabBakG);
  canvas.Rectangle(L, 0, L + W + 2, h + 3);
  if (colors.HasLines) PaintFrameLines(canvas, h, colors);
  if (!FState.Empty) PaintNumber(canvas, h);
  // Has to follow PaintNumber, because it changes the brush and font colours to those of the outer
  // area.
  PaintCaptions(canvas);

  Canvas().Draw(0, 0, bitmap);
}

TNumLab::TFrameColors TNumLab::FrameColors() const {
  switch (FState.FrameStyle) {
    // The outline takes the box's own background colour, so no border shows.
    case TFrameStyle::fsNone: return {FState.ColorLabBakG, false, 0, 0};
    case TFrameStyle::fsSimple: return {FState.ColorShadow, false, 0, 0};
    // LineA runs along the left and top, LineB along the bottom and right. Lowered and raised
    // frames differ only in which of the two is dark.
    case TFrameStyle::fsLowered: return {FState.ColorShadow, true, FState.ColorDark, FState.ColorHighlight};
    case TFrameStyle::fsRaised: return {FState.ColorShadow, true, FState.ColorHighlight, FState.ColorDark};
    case TFrameStyle::fsEmbossed: return {FState.ColorHighlight, true, FState.ColorShadow, FState.ColorShadow};
    case TFrameStyle::fsEngraved: return {FState.ColorShadow, true, FState.ColorHighlight, FState.ColorHighlight};
  }
  return {FState.ColorShadow, false, 0, 0};  // a value outside the enumeration draws a simple box
}

void TNumLab::PaintFrameLines(platform::TCanvas& canvas, int h, const TFrameColors& colors) const {
  const int L = FState.LeftSpace, W = FState.LabelWidth;
  // With L = 10, W = 50 and h = 15, LineA goes from (11, 16) up to (11, 1) and right to (61, 1).
  // LineB goes from (11, 18) to (62, 18) and up to (62, 0).
  canvas.Pen.Color = colors.LineA;
  canvas.MoveTo(L + 1, h + 1);
  canvas.LineTo(L + 1, 1);
  canvas.LineTo(L + W + 1, 1);
  canvas.Pen.Color = colors.LineB;
  canvas.MoveTo(L + 1, h + 3);
  canvas.LineTo(L + W + 2, h + 3);
  canvas.LineTo(L + W + 2, 0);
}

void TNumLab::PaintNumber(platform::TCanvas& canvas, int h) const {
  const int L = FState.LeftSpace, W = FState.LabelWidth;
  std::string text = NumberText();
  int tw = canvas.TextWidth(text);
  // With W = 50, a text wider than 44 pixels gives way to the indicator. Its width is measured
  // again for the alignment but not tested, so a long indicator is cut by the clip rectangle.
  if (tw > W - 6) {
    text = OverflowIndicator();
    tw = canvas.TextWidth(text);
  }
  canvas.Font.SetColor(FState.ColorLabText);
  const platform::TRect clip{L + 3, 2, L + W - 1, h + 1};
  // For L = 10, W = 50 and a text 20 pixels wide, x is 14 when left-aligned, 38 when right-aligned
  // and 27 when centred.
  int x = L + 4;
  if (FState.Alignment == TAlignment::taRightJustify) x = L + W - 2 - tw;
  if (FState.Alignment == TAlignment::taCenter) x = L + 2 + (W - tw) / 2;
  canvas.TextRect(clip, x, 3, text);
}

void TNumLab::PaintCaptions(platform::TCanvas& canvas) const {
  canvas.Brush.SetColor(FState.ColorOutBakG);
  canvas.Font.SetColor(FState.ColorOutText);
  // The caption ends 7 pixels before the box: with LeftSpace 40 and a width of 20 it starts at 13.
  // One wider than the space starts at a negative x and loses its beginning at the bitmap's edge.
  canvas.TextOut(FState.LeftSpace - 7 - canvas.TextWidth(LeftText()), 3, LeftText());
  canvas.TextOut(FState.LeftSpace + FState.LabelWidth + 9, 3, RightText());
}

}  // namespace rot3d::numlab
