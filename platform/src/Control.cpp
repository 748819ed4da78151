/*
 * Keeps the state of a visual component that has no surface of its own: its bounds, visibility,
 * font and parent. A setter that finds a real change stores it and calls Invalidate, which passes
 * the bounds to the parent surface. Canvas lends out one shared canvas aimed at the parent's
 * pixels, and Changed sends drawn areas on to that surface. Mouse and click methods just call the
 * handler, if one is assigned.
 */
#include <rot3d/platform/Control.h>

#include <algorithm>

namespace rot3d::platform {
const TClassInfo& TGraphicControl::StaticClassInfo() {
  using C = TGraphicControl;
  static const TClassInfo info = [] {
    TClassInfo i{"TGraphicControl",
                 &TComponent::StaticClassInfo(),
                 {
                     props::Boolean("Visible", &C::Visible, &C::SetVisible),
                     props::String("Hint", &C::Hint, &C::SetHint),
                     props::Boolean("ShowHint", &C::ShowHint, &C::SetShowHint),
                     props::Component("PopupMenu", &C::PopupMenu, &C::SetPopupMenu),
                 },
                 {
                     props::Event("OnClick", TEventType::Notify, &C::OnClick),
                     props::Event("OnDblClick", TEventType::Notify, &C::OnDblClick),
                     props::Event("OnMouseDown", TEventType::Mouse, &C::OnMouseDown),
                     props::Event("OnMouseUp", TEventType::Mouse, &C::OnMouseUp),
                     props::Event("OnMouseMove", TEventType::MouseMove, &C::OnMouseMove),
                 }};
    props::PrependBounds<C>(i.Properties);
    props::AppendFontParts<C>(i.Properties);
    return i;
  }();
  return info;
}

TGraphicControl::TGraphicControl(TComponent* owner) : TComponent(owner) {}

// Negative sizes become 0 before the positions are limited. With width 100, a left of 2147483647
// is held to 2147483547, so the right edge is exactly 2147483647.
void TGraphicControl::SetBounds(int left, int top, int width, int height) {
  width = std::clamp(width, 0, MaxControlSize);
  height = std::clamp(height, 0, MaxControlSize);
  // Far positions are pulled in just enough that the right and bottom edges stay representable.
  left = std::min(left, std::numeric_limits<int>::max() - width);
  top = std::min(top, std::numeric_limits<int>::max() - height);
  const TRect bounds{left, top, left + width, top + height};
  if (bounds == FBounds) return;
  // The first call marks the area being left, the second the area now covered; without the first,
  // the old image would stay on the surface.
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
  // This reaches the old parent and the call after the assignment the new one; a null parent on
  // either side is skipped.
  Invalidate();
  FParent = parent;
  Invalidate();
}

// The view is rebuilt on each call, so call again after a move or a change of parent. Without a
// parent the canvas gets a default view.
TCanvas& TGraphicControl::Canvas() {
  TPixelView view;
  if (FParent) {
    view = FParent->Pixels();
    view.Origin = {FBounds.Left, FBounds.Top};
    // Drawing is confined to the part of the control that lies within the surface's own clip.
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

}  // namespace rot3d::platform
