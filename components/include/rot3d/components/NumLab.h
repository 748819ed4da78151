#pragma once
// TNumLab: a graphic control that shows one number as a read-out: a caption on the left,
// a framed number box and a caption on the right. Every accepted property change repaints
// the label at once; each paint composes the label in its own off-screen bitmap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <rot3d/platform/Control.h>

namespace rot3d::numlab {

using platform::TAlignment;
using platform::TColor;

enum class TFrameStyle : std::uint8_t { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };
constexpr platform::TEnumNames<6> EnumNames(TFrameStyle) {
  return {"TFrameStyle", {"fsNone", "fsSimple", "fsLowered", "fsRaised", "fsEmbossed", "fsEngraved"}};
}
enum class TDisplay : std::uint8_t { dtFloat, dtFixP, dtExp, dtHex, dtZeroInt, dtInt };
constexpr platform::TEnumNames<6> EnumNames(TDisplay) {
  return {"TDisplay", {"dtFloat", "dtFixP", "dtExp", "dtHex", "dtZeroInt", "dtInt"}};
}
enum class TColorScheme : std::uint8_t { csBWG, csSytem };
constexpr platform::TEnumNames<2> EnumNames(TColorScheme) { return {"TColorScheme", {"csBWG", "csSytem"}}; }

// A caption text of at most MaxLength single-byte (Windows-1252) characters; a longer
// text keeps its first MaxLength characters.
class LabelStr {
 public:
  static constexpr std::size_t MaxLength = 50;

  LabelStr() = default;
  LabelStr(std::string_view text) : FText(text.substr(0, MaxLength)) {}  // NOLINT: implicit on purpose
  LabelStr(const char* text) : LabelStr(std::string_view(text)) {}     // NOLINT

  const std::string& Str() const { return FText; }
  friend bool operator==(const LabelStr&, const LabelStr&) = default;

 private:
  std::string FText;
};

inline constexpr int MaxPrecision = 15;

// The number text of a read-out, without painting. `precision` is limited to 0..MaxPrecision.
// dtFloat, dtFixP, dtExp and dtInt show the value's decimal expansion to 18 significant
// digits, rounded half away from zero at the last digit shown; dtHex and dtZeroInt round
// ties to even and give `overflowIndicator` outside -2147483648..2147483647. Infinite
// values give "INF" or "-INF" in the floating formats, a NaN gives "NAN"; dtHex and
// dtZeroInt give `overflowIndicator` for both.
std::string FormatNumber(double value, TDisplay display, int precision, char decimalSeparator,
                         const std::string& overflowIndicator);

// The decimal separator of the process locale (LC_NUMERIC); '.' when it has none or
// when it is not a single byte.
char DecimalSeparator();

// The text whose height sets the label's height: "(8g]}ÜÄ§" in Windows-1252.
inline constexpr std::string_view HeightSampleText = "\x28\x38\x67\x5D\x7D\xDC\xC4\xA7";

class TNumLab : public platform::TGraphicControl {
 public:
  explicit TNumLab(platform::TComponent* owner);
  ~TNumLab() override;
  static const platform::TClassInfo& StaticClassInfo();
  const platform::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Another TNumLab's state (TState, below) is copied as it is, then the label paints once;
  // anything else goes through the persistent copy protocol (EConvertError).
  void CopyTo(platform::TPersistent& dest) const override;
  void CopyFrom(const platform::TPersistent* source) override;

  // Draws the whole label and sets Height to the font's text height + 6.
  void Paint() override;

  // Published properties, in publishing order (Font, ShowHint, Visible and the events
  // come from the base). Each setter ignores an unchanged value and repaints otherwise.
  std::int16_t LeftSpace() const { return FState.LeftSpace; }
  void SetLeftSpace(std::int16_t value);  // negative ignored; above Width becomes Width
  bool Empty() const { return FState.Empty; }
  void SetEmpty(bool value);
  TFrameStyle FrameStyle() const { return FState.FrameStyle; }
  void SetFrameStyle(TFrameStyle value);
  std::int16_t LabelWidth() const { return FState.LabelWidth; }
  void SetLabelWidth(std::int16_t value);  // no limits
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value) { FParentShowHint = value; }  // stored only
  std::int16_t Precision() const { return FState.Precision; }
  void SetPrecision(std::int16_t value);  // negative ignored; above 15 becomes 15
  const std::string& LeftText() const { return FState.LeftText.Str(); }
  void SetLeftText(const std::string& value);  // cut to 50 characters first
  const std::string& RightText() const { return FState.RightText.Str(); }
  void SetRightText(const std::string& value);
  double Value() const { return FState.Value; }
  void SetValue(double value);  // NaN ignored
  TAlignment Alignment() const { return FState.Alignment; }
  void SetAlignment(TAlignment value);
  TDisplay DisplayType() const { return FState.DisplayType; }
  void SetDisplayType(TDisplay value);
  TColor ColorLabBakG() const { return FState.ColorLabBakG; }
  void SetColorLabBakG(TColor value);
  TColor ColorLabText() const { return FState.ColorLabText; }
  void SetColorLabText(TColor value);
  TColor ColorOutBakG() const { return FState.ColorOutBakG; }
  void SetColorOutBakG(TColor value);
  TColor ColorOutText() const { return FState.ColorOutText; }
  void SetColorOutText(TColor value);
  TColorScheme ColorScheme() const { return FState.ColorScheme; }
  void SetColorScheme(TColorScheme value);  // also sets ColorShadow and ColorHighlight
  const std::string& OverflowIndicator() const { return FState.OverflowIndicator.Str(); }
  void SetOverflowIndicator(const std::string& value);

  // Frame colours, not published.
  TColor ColorDark() const { return FState.ColorDark; }
  TColor ColorShadow() const { return FState.ColorShadow; }
  TColor ColorHighlight() const { return FState.ColorHighlight; }

  // The text the box shows for the current state (before the width test), with the
  // process locale's decimal separator.
  std::string NumberText() const;

 private:
  // The setters' shape: an input equal to the field is ignored; otherwise `stored` (the
  // input after its limit) is stored and the label repaints.
  template <class T>
  void Change(T& field, const T& input, const T& stored);
  template <class T>
  void Change(T& field, const T& input) { Change(field, input, input); }

  struct TFrameColors {
    TColor Outline;
    bool HasLines;
    TColor LineA;  // inner: left and top
    TColor LineB;  // outer: bottom and right
  };
  TFrameColors FrameColors() const;
  void PaintFrameLines(platform::TCanvas& canvas, int h, const TFrameColors& colors) const;
  void PaintNumber(platform::TCanvas& canvas, int h) const;
  void PaintCaptions(platform::TCanvas& canvas) const;

  // The label's own state, in declaration order: written by the setters, copied whole by
  // CopyFrom. The initialisers are a new label's values.
  struct TState {
    std::int16_t LeftSpace = 35;
    bool Empty = false;
    std::int16_t LabelWidth = 80;
    std::int16_t Precision = 2;
    LabelStr LeftText = "X:";
    LabelStr RightText;
    TFrameStyle FrameStyle = TFrameStyle::fsLowered;
    TAlignment Alignment = TAlignment::taCenter;
    LabelStr OverflowIndicator = "*********";
    double Value = 0;
    TColor ColorLabBakG = platform::clSilver;
    TColor ColorLabText = platform::clBlack;
    TColor ColorOutBakG = platform::clSilver;
    TColor ColorOutText = platform::clBlack;
    TColor ColorDark = platform::clBlack;
    TColor ColorShadow = platform::clGray;
    TColor ColorHighlight = platform::clWhite;
    TColorScheme ColorScheme = TColorScheme::csBWG;
    TDisplay DisplayType = TDisplay::dtFixP;
  };
  TState FState;
  bool FParentShowHint = true;
};

}  // namespace rot3d::numlab
