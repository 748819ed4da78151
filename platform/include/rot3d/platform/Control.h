#pragma once
// Graphic controls: controls without a window of their own that draw on their parent's
// surface through their Canvas. A surface is provided by a window host; TMemorySurface
// is the headless one, so controls can be created, painted and inspected without any
// window system.
#include <rot3d/platform/Canvas.h>
#include <rot3d/platform/Component.h>
#include <rot3d/platform/Events.h>
#include <rot3d/platform/Font.h>
#include <rot3d/platform/Menu.h>
#include <rot3d/platform/Pixmap.h>

namespace rot3d::platform {

class TSurface {
 public:
  virtual ~TSurface() = default;
  virtual TPixelView Pixels() = 0;                 // the whole surface, origin (0, 0)
  virtual void Flush(const TRect& area) = 0;       // these pixels were drawn: show them now
  virtual void Invalidate(const TRect& area) = 0;  // ask for a repaint of this area later
};

class TMemorySurface : public TSurface {
 public:
  TMemorySurface(int width, int height, std::uint32_t fill = 0xC0C0C0) : FPixmap(width, height, fill) {}
  TPixelView Pixels() override { return FPixmap.View(); }
  void Flush(const TRect&) override { ++FFlushCount; }
  void Invalidate(const TRect&) override {}  // every drawing is already in the pixmap

  const TPixmap& Pixmap() const { return FPixmap; }
  int FlushCount() const { return FFlushCount; }

 private:
  TPixmap FPixmap;
  int FFlushCount = 0;
};

class TGraphicControl : public TComponent, private TCanvasObserver {
 public:
  explicit TGraphicControl(TComponent* owner);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Bounds in the parent's pixels. Sizes are clamped to 0..32767; a change of bounds asks
  // the surface for a later repaint and never paints by itself.
  int Left() const { return FBounds.Left; }
  int Top() const { return FBounds.Top; }
  int Width() const { return FBounds.Width(); }
  int Height() const { return FBounds.Height(); }
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return FBounds; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& font);
  // Whether the host gives the control its form's font when the control joins the form;
  // stored only, published by the controls that offer it.
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool parentFont) { FParentFont = parentFont; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& hint) { FHint = hint; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool show) { FShowHint = show; }

  bool Designing() const { return FDesigning; }
  void SetDesigning(bool designing) { FDesigning = designing; }

  TSurface* Parent() const { return FParent; }
  void SetParent(TSurface* parent);

  // Draws on the parent's surface: canvas point (0, 0) is the control's top-left pixel and
  // nothing outside the control is painted. Without a parent it draws nowhere.
  TCanvas& Canvas();

  void Invalidate();
  virtual void Paint() {}

  // Notifications from the window host, in control coordinates. The inherited forms
  // raise the matching events.
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Click();
  virtual void DblClick();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

 private:
  void Changed(const TRect& bufferArea) override;

  TRect FBounds;
  bool FVisible = true;
  bool FDesigning = false;
  bool FShowHint = false;
  bool FParentFont = true;
  TFont FFont;
  std::string FHint;
  TPopupMenu* FPopupMenu = nullptr;
  TSurface* FParent = nullptr;
  TCanvas FCanvas;
};

}  // namespace rot3d::platform
