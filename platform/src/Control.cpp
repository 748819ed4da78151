#include "platform/Control.h"

#include <algorithm>
#include <limits>

namespace platform {
namespace {

TGraphicControl& Ctl(TObject& o) { return static_cast<TGraphicControl&>(o); }
const TGraphicControl& Ctl(const TObject& o) { return static_cast<const TGraphicControl&>(o); }

// Font.Name, Font.Height, ...: the parts of the control's font, written one at a time.
template <class Read, class Change>
TPropInfo FontPart(std::string name, TPropType type, Read read, Change change) {
  TPropInfo p{std::move(name), type, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  p.Read = [read](const TObject& o) { return TPropValue{read(Ctl(o).Font())}; };
  p.Write = [change](TObject& o, const TPropValue& v) {
    TFont font = Ctl(o).Font();
    change(font, v);
    Ctl(o).SetFont(font);
  };
  return p;
}

const std::vector<std::string> FontStyleNames = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

constexpr int MaxSize = 32767;

}  // namespace

const TClassInfo& TGraphicControl::StaticClassInfo() {
  using C = TGraphicControl;
  static const TClassInfo info{
      "TGraphicControl",
      &TComponent::StaticClassInfo(),
      {
          props::Integer("Left", &C::Left, &C::SetLeft),
          props::Integer("Top", &C::Top, &C::SetTop),
          props::Integer("Width", &C::Width, &C::SetWidth),
          props::Integer("Height", &C::Height, &C::SetHeight),
          props::Boolean("Visible", &C::Visible, &C::SetVisible),
          props::String("Hint", &C::Hint, &C::SetHint),
          props::Boolean("ShowHint", &C::ShowHint, &C::SetShowHint),
          props::Component("PopupMenu", &C::PopupMenu, &C::SetPopupMenu),
          FontPart("Font.Name", TPropType::String, [](const TFont& f) { return f.Name(); },
                   [](TFont& f, const TPropValue& v) { f.SetName(propvalue::ToString(v)); }),
          FontPart("Font.Height", TPropType::Integer, [](const TFont& f) { return std::int64_t{f.Height()}; },
                   [](TFont& f, const TPropValue& v) {
                     f.SetHeight(static_cast<int>(propvalue::ToInteger(v, -MaxSize, MaxSize)));
                   }),
          FontPart("Font.Size", TPropType::Integer, [](const TFont& f) { return std::int64_t{f.Size()}; },
                   [](TFont& f, const TPropValue& v) {
                     f.SetSize(static_cast<int>(propvalue::ToInteger(v, -MaxSize, MaxSize)));
                   }),
          FontPart("Font.Color", TPropType::Color, [](const TFont& f) { return std::int64_t{f.Color()}; },
                   [](TFont& f, const TPropValue& v) { f.SetColor(propvalue::ToColor(v)); }),
          [] {
            auto p = FontPart(
                "Font.Style", TPropType::Set,
                [](const TFont& f) { return propvalue::SetBitsToNames(f.Style().ToBits(), FontStyleNames); },
                [](TFont& f, const TPropValue& v) {
                  f.SetStyle(TFontStyles::FromBits(propvalue::ToSetBits(v, FontStyleNames)));
                });
            p.Names = FontStyleNames;
            return p;
          }(),
      },
      {
          props::Event("OnClick", TEventType::Notify, &C::OnClick),
          props::Event("OnDblClick", TEventType::Notify, &C::OnDblClick),
          props::Event("OnMouseDown", TEventType::Mouse, &C::OnMouseDown),
          props::Event("OnMouseUp", TEventType::Mouse, &C::OnMouseUp),
          props::Event("OnMouseMove", TEventType::MouseMove, &C::OnMouseMove),
      }};
  return info;
}

TGraphicControl::TGraphicControl(TComponent* owner) : TComponent(owner) {}

void TGraphicControl::SetBounds(int left, int top, int width, int height) {
  width = std::clamp(width, 0, MaxSize);
  height = std::clamp(height, 0, MaxSize);
  // Far positions are pulled in just enough that the right and bottom edges stay representable.
  left = std::min(left, std::numeric_limits<int>::max() - width);
  top = std::min(top, std::numeric_limits<int>::max() - height);
  const TRect bounds{left, top, left + width, top + height};
  if (bounds == FBounds) return;
  Invalidate();
  FBounds = bounds;
  Invalidate();
}

void TGraphicControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  Invalidate();
}

void TGraphicControl::SetFont(const TFont& font) {
  if (font == FFont) return;
  FFont = font;
  Invalidate();
}

void TGraphicControl::SetParent(TSurface* parent) {
  if (parent == FParent) return;
  Invalidate();
  FParent = parent;
  Invalidate();
}

TCanvas& TGraphicControl::Canvas() {
  TPixelView view;
  if (FParent) {
    view = FParent->Pixels();
    view.Origin = {FBounds.Left, FBounds.Top};
    view.Clip = Intersect(view.Clip, FBounds);
  }
  FCanvas.SetView(view);
  FCanvas.SetObserver(this);
  return FCanvas;
}

void TGraphicControl::Changed(const TRect& bufferArea) {
  if (FParent) FParent->Flush(bufferArea);
}

void TGraphicControl::Invalidate() {
  if (FParent && !FBounds.IsEmpty()) FParent->Invalidate(FBounds);
}

void TGraphicControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TGraphicControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TGraphicControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TGraphicControl::Click() {
  if (OnClick) OnClick(this);
}

void TGraphicControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

}  // namespace platform
