/*
 * Menus form a tree: a popup lists its top items and an item can list further ones, in the order
 * added. The lists are separate from component ownership, so an item must stay alive while a list
 * holding it is in use.
 */
#pragma once
// Menus as plain data; a window host shows them.
#include <string>
#include <vector>

#include <rot3d/platform/Component.h>

namespace rot3d::platform {

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption) { FCaption = caption; }
  const std::vector<TMenuItem*>& Items() const { return FItems; }
  void Add(TMenuItem* item) { FItems.push_back(item); }  // the item stays owned by its owner
  // Calling an empty std::function throws std::bad_function_call, so an item without a handler
  // does nothing here.
  void Click() { if (OnClick) OnClick(this); }

  TNotifyEvent OnClick;

 private:
  std::string FCaption;
  std::vector<TMenuItem*> FItems;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner) : TComponent(owner) {}
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::vector<TMenuItem*>& Items() const { return FItems; }
  // Appends without checks or taking ownership: a repeated item is listed twice.
  void Add(TMenuItem* item) { FItems.push_back(item); }

 private:
  std::vector<TMenuItem*> FItems;
};

}  // namespace rot3d::platform
