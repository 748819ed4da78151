#pragma once
// The object tree: objects that name their class and publish properties, persistent
// objects with the copy protocol, and components that own other components.
#include <string>
#include <vector>

#include <rot3d/platform/Properties.h>

namespace rot3d::platform {

class TObject {
 public:
  virtual ~TObject() = default;
  static const TClassInfo& StaticClassInfo();
  virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
  const std::string& ClassName() const { return ClassInfo().Name; }
};

class TPersistent : public TObject {
 public:
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Copies the state of `source` into this object. The base asks the source to copy
  // itself here (CopyTo); a null source raises EConvertError("nil", this class).
  virtual void CopyFrom(const TPersistent* source);
  // Copies this object into `dest`; the base raises EConvertError(this class, dest's class).
  virtual void CopyTo(TPersistent& dest) const;
};

// A component is destroyed by its owner, after the components it owns (last created first).
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& name) { FName = name; }
  long Tag() const { return FTag; }
  void SetTag(long tag) { FTag = tag; }
  const std::vector<TComponent*>& Components() const { return FComponents; }
  TComponent* FindComponent(const std::string& name) const;

 private:
  TComponent* FOwner;
  std::string FName;
  long FTag = 0;
  std::vector<TComponent*> FComponents;
};

}  // namespace rot3d::platform
