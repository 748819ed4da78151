/*
 * Checks ownership among components, and copying and class names among persistent objects.
 * Destruction is observed through a log that the components of a test share: each destructor
 * appends its name, so the order of the log is the order of destruction. The copying tests use two
 * classes related only through their base, and read a refused copy from the message of the
 * exception it throws.
 */
#include <rot3d/platform/Component.h>

#include <gtest/gtest.h>

#include <memory>

#include "../ThrownMessage.h"

namespace rot3d::platform {
namespace {

using rot3d::testing::MessageOf;

// Writes its name into a shared log when destroyed.
class TLogged : public TComponent {
 public:
  // The log is held by reference, so it must be declared before the components that write to it
  // and outlive them.
  TLogged(TComponent* owner, const std::string& name, std::vector<std::string>& log) : TComponent(owner), FLog(log) {
    SetName(name);
  }
  ~TLogged() override { FLog.push_back(Name()); }

 private:
  std::vector<std::string>& FLog;
};

TEST(Component, OwnerDestroysWhatItOwnsLastCreatedFirst) {
  std::vector<std::string> log;
  {
    TLogged form(nullptr, "form", log);
    new TLogged(&form, "a", log);
    auto* b = new TLogged(&form, "b", log);
    // This one belongs to b and not to the form, so it is destroyed as part of b, between b and a.
    new TLogged(b, "b.child", log);
    new TLogged(&form, "c", log);
  }
  // Each destructor body logs before its component part destroys what it owns.
  EXPECT_EQ(log, (std::vector<std::string>{"form", "c", "b", "b.child", "a"}));
}

TEST(Component, ComponentDestroyedEarlyLeavesItsOwner) {
  std::vector<std::string> log;
  TLogged form(nullptr, "form", log);
  auto* a = new TLogged(&form, "a", log);
  auto* b = new TLogged(&form, "b", log);
  // The deleted component must leave the form's list, or the form would delete it a second time
  // when the test ends.
  delete a;
  EXPECT_EQ(form.Components(), std::vector<TComponent*>{b});
  EXPECT_EQ(b->Owner(), &form);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST(Component, FindComponentLooksAmongTheOwnedOnes) {
  std::vector<std::string> log;
  TLogged form(nullptr, "form", log);
  auto* chart = new TLogged(&form, "Chart", log);
  auto* inner = new TLogged(chart, "Inner", log);
  EXPECT_EQ(form.FindComponent("Chart"), chart);
  EXPECT_EQ(form.FindComponent("Inner"), nullptr);  // owned by the chart, not the form
  EXPECT_EQ(chart->FindComponent("Inner"), inner);
  EXPECT_EQ(form.FindComponent("Missing"), nullptr);
  EXPECT_EQ(form.FindComponent(""), nullptr);
}

// A persistent class that can copy only from its own kind.
class TThing : public TPersistent {
 public:
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info{"TThing", &TPersistent::StaticClassInfo()};
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  void CopyFrom(const TPersistent* source) override {
    if (const auto* thing = dynamic_cast<const TThing*>(source)) {
      Value = thing->Value;
      return;
    }
    // Any other source, null included, fails the cast and goes to the base, which raises
    // EConvertError.
    TPersistent::CopyFrom(source);
  }
  int Value = 0;
};

class TOther : public TPersistent {
 public:
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info{"TOther", &TPersistent::StaticClassInfo()};
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

// The call is virtual, so a derived class first tries its own copying even though dest is seen as
// the base.
std::string CopyError(TPersistent& dest, const TPersistent* source) {
  return MessageOf<EConvertError>([&] { dest.CopyFrom(source); });
}

TEST(Persistent, CopiesWhatItKnowsAndRefusesTheRest) {
  TThing a, b;
  b.Value = 7;
  a.CopyFrom(&b);
  EXPECT_EQ(a.Value, 7);

  TOther other;
  TPersistent plain;
  EXPECT_EQ(CopyError(a, nullptr), "Cannot assign a nil to a TThing");
  EXPECT_EQ(CopyError(a, &other), "Cannot assign a TOther to a TThing");
  EXPECT_EQ(CopyError(other, &a), "Cannot assign a TThing to a TOther");
  // The base copies nothing by itself, so even an object given itself as the source is refused.
  EXPECT_EQ(CopyError(plain, &plain), "Cannot assign a TPersistent to a TPersistent");
  EXPECT_EQ(CopyError(plain, nullptr), "Cannot assign a nil to a TPersistent");
  EXPECT_EQ(a.Value, 7);
}

TEST(Persistent, ClassNamesFollowTheClassInfo) {
  TThing thing;
  TComponent component(nullptr);
  EXPECT_EQ(thing.ClassName(), "TThing");
  EXPECT_EQ(component.ClassName(), "TComponent");
  EXPECT_TRUE(thing.ClassInfo().InheritsFrom(TPersistent::StaticClassInfo()));
  EXPECT_FALSE(TPersistent::StaticClassInfo().InheritsFrom(TThing::StaticClassInfo()));
}

}  // namespace
}  // namespace rot3d::platform
