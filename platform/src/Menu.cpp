/*
 * Describes the menu classes to the property system: a menu item adds a caption and a click event
 * to what TComponent offers, a popup menu nothing of its own.
 */
#include <rot3d/platform/Menu.h>

namespace rot3d::platform {

const TClassInfo& TMenuItem::StaticClassInfo() {
  static const TClassInfo info{"TMenuItem",
                               &TComponent::StaticClassInfo(),
                               {props::String("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)},
                               {props::Event("OnClick", TEventType::Notify, &TMenuItem::OnClick)}};
  return info;
}

const TClassInfo& TPopupMenu::StaticClassInfo() {
  static const TClassInfo info{"TPopupMenu", &TComponent::StaticClassInfo()};
  return info;
}

}  // namespace rot3d::platform
