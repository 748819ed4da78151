/*
 * Gives the base classes their class descriptions, each linked to its parent's, and handles
 * assignment and ownership. An owner lists its components and deletes them with itself. Assignment
 * asks the source to copy itself into the destination and throws EConvertError if that call ends
 * in the base CopyTo.
 */
#include <rot3d/platform/Component.h>

#include <algorithm>

namespace rot3d::platform {

const TClassInfo& TObject::StaticClassInfo() {
  static const TClassInfo info{"TObject"};
  return info;
}

const TClassInfo& TPersistent::StaticClassInfo() {
  static const TClassInfo info{"TPersistent", &TObject::StaticClassInfo()};
  return info;
}

void TPersistent::CopyFrom(const TPersistent* source) {
  if (!source) throw EConvertError("nil", ClassName());
  source->CopyTo(*this);
}

void TPersistent::CopyTo(TPersistent& dest) const { throw EConvertError(ClassName(), dest.ClassName()); }

const TClassInfo& TComponent::StaticClassInfo() {
  static const TClassInfo info{
      "TComponent", &TPersistent::StaticClassInfo(),
      {props::String("Name", &TComponent::Name, &TComponent::SetName),
       props::Integer("Tag", &TComponent::Tag, &TComponent::SetTag)}};
  return info;
}

TComponent::TComponent(TComponent* owner) : FOwner(owner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

// Owned components go newest first and must come from new; one destroyed earlier has already left
// its owner's list.
TComponent::~TComponent() {
  while (!FComponents.empty()) delete FComponents.back();  // each removes itself below
  if (FOwner) std::erase(FOwner->FComponents, this);
}

// Searches direct components only and returns the first match in order of creation, or null.
TComponent* TComponent::FindComponent(const std::string& name) const {
  auto it = std::find_if(FComponents.begin(), FComponents.end(), [&](const TComponent* c) { return c->Name() == name; });
  return it == FComponents.end() ? nullptr : *it;
}

}  // namespace rot3d::platform
