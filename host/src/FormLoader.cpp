/*
 * Builds the controls of a form from its YAML description. LoadForm parses the text and hands the
 * root node to TLoader, which sets up the form itself, then creates the controls one by one
 * through the registry of factories, going down into menu items. References between controls and
 * event handlers are only noted on the way and settled once all controls exist, and the tab order
 * comes last. Mistakes found in the description are thrown as EFormError with the line and the
 * control or form concerned.
 */
#include <rot3d/host/FormLoader.h>

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <rot3d/host/Buttons.h>
#include <rot3d/host/Dialogs.h>
#include <rot3d/host/Form.h>
#include <rot3d/host/StdCtrls.h>
#include <rot3d/platform/Menu.h>
#include <rot3d/platform/Text.h>
#include <rot3d/platform/ValueText.h>

namespace rot3d::host {
namespace {

using platform::TComponent;
using platform::TPropInfo;
using platform::TPropType;
using platform::TPropValue;

using TRegistry = std::map<std::string, TComponentFactory>;

TRegistry& Registry() {
  // A static inside the function exists from the first call on, so classes can be registered while
  // other static objects are still being initialised, in whatever order.
  static TRegistry registry;
  return registry;
}

// The host's own classes are there from the start; a program adds its other controls.
[[maybe_unused]] const bool StandardClassesRegistered = [] {
  RegisterClass<TLabel>();
  RegisterClass<TScrollBar>();
  RegisterClass<TCheckBox>();
  RegisterClass<TRadioButton>();
  RegisterClass<TRadioGroup>();
  RegisterClass<TSpeedButton>();
  RegisterClass<TBitBtn>();
  RegisterClass<TSaveDialog>();
  RegisterClass<platform::TPopupMenu>();
  RegisterClass<platform::TMenuItem>();
  return true;
}();

// YAML counts lines from 0, the messages from 1: mark 4 is shown as 5. A missing mark has line -1,
// which gives 0 and is raised to 1.
int LineOf(const YAML::Node& node) { return std::max(1, node.Mark().line + 1); }  // an empty node has no mark

// Who a message is about: "control SBAngX (TScrollBar)" or "form Form1 (TForm1)".
struct TSubject {
  std::string Kind;
  std::string Name;
  std::string ClassName;
  std::string Text() const {
    std::string text = Kind + " " + (Name.empty() ? "(unnamed)" : platform::Abridged(Name));
    return ClassName.empty() ? text : text + " (" + platform::Abridged(ClassName) + ")";
  }
};

[[noreturn]] void Fail(const YAML::Node& at, const TSubject& subject, const std::string& what) {
  throw EFormError("Form description, line " + std::to_string(LineOf(at)) + ", " + subject.Text() + ": " + what);
}

// The property value a node gives, as the property's type takes it.
TPropValue ToPropValue(const TPropInfo& prop, const YAML::Node& node) {
  if (prop.Type == TPropType::Set) {
    // A single identifier must be written as a list too; a bare word is refused.
    if (!node.IsSequence()) throw platform::EPropertyError("a list of identifiers expected");
    std::vector<std::string> names;
    for (const YAML::Node& item : node) {
      if (!item.IsScalar()) throw platform::EPropertyError("a list of identifiers expected");
      names.push_back(item.Scalar());
    }
    return names;
  }
  // A key with nothing after it is null in YAML. For a string that means empty text; for other
  // types it ends in the error below.
  if (node.IsNull() && prop.Type == TPropType::String) return std::string();
  if (!node.IsScalar()) throw platform::EPropertyError("a single value expected");
  const std::string& text = node.Scalar();
  // YAML text is UTF-8, so strings are converted before the property gets them.
  if (prop.Type == TPropType::String) return platform::Utf8ToAnsi(text);
  // A form description may write a colour as the chart's number.
  if (prop.Type == TPropType::Color)
    if (const auto number = platform::NumberOfText<std::int64_t>(text)) return *number;
  // No value here means that the text does not fit the type. Only booleans are refused at once,
  // with a message of their own.
  const auto value = platform::PropValueFromText(prop, text);
  if (!value && prop.Type == TPropType::Boolean)
    throw platform::EPropertyError("true or false expected, not " + platform::Abridged(text));
  // Other text stays text, so that the property's own write names what it expected.
  return value.value_or(TPropValue{text});
}

class TLoader {
 public:
  explicit TLoader(TForm& form) : FForm(form) {}

  // Nothing on the form changes until its name, keys and class have been checked. The steps after
  // that depend on their order: each one uses what the earlier ones have set up.
  void Load(const YAML::Node& root) {
    TSubject subject{"form", "", FForm.ClassName()};
    if (!root.IsMap()) Fail(root, subject, "the description must be a mapping");
    // Until the name is read the subject has none, and messages call it "(unnamed)".
    subject.Name = NameOf(root, "object", subject);
    CheckKeys(root, subject, {"object", "class", "properties", "events", "controls"});
    if (NameOf(root, "class", subject) != FForm.ClassName())
      Fail(root["class"], subject, "the description is not one of a " + FForm.ClassName());
    FForm.SetName(subject.Name);
    // Kept so that MissingControl can still name the line after loading has ended.
    FForm.SetDescriptionLine(LineOf(root["object"]));
    // Before the controls, because InsertControl hands the form's font to graphic controls that
    // follow it.
    ApplyProperties(FForm, root["properties"], subject);
    RecordEvents(FForm, root["events"], subject);
    if (const YAML::Node controls = root["controls"]) {
      if (!controls.IsSequence()) Fail(controls, subject, "controls must be a list");
      for (const YAML::Node& node : controls) CreateControl(node, nullptr);
    }
    // Only now, so that a property may name a control that stands further down in the description.
    ResolveReferences();
    // Bound after the properties are written, so setters run by this load do not reach the
    // handlers bound here.
    BindEvents();
    // Needs the final TabOrder of each windowed control, hence the last step.
    FForm.ApplyTabOrder();
  }

 private:
  struct TPending {
    TComponent* Component;
    TSubject Subject;
    YAML::Node Key;  // the property's or event's name
    YAML::Node Value;
  };

  // The name that `key` of a mapping gives, such as its object name or class.
  static std::string NameOf(const YAML::Node& map, const char* key, const TSubject& subject) {
    const YAML::Node name = map[key];
    // A missing key gives a node that tests false and has no line to ask for, so the message takes
    // the line of the mapping around it.
    if (!name) Fail(map, subject, std::string("the key ") + key + " is missing");
    if (!name.IsScalar() || name.Scalar().empty()) Fail(name, subject, std::string(key) + ": a name expected");
    return name.Scalar();
  }

  static void CheckKeys(const YAML::Node& map, const TSubject& subject, const std::set<std::string>& allowed) {
    // Comes first because it also makes sure that each key is a scalar, which the loop below
    // relies on.
    RefuseRepeatedKeys(map, subject);
    for (const auto& entry : map)
      if (!allowed.contains(entry.first.Scalar())) Fail(entry.first, subject, "unknown key " + platform::Abridged(entry.first.Scalar()));
  }

  // A mapping's keys are names, each given once.
  static void RefuseRepeatedKeys(const YAML::Node& map, const TSubject& subject) {
    // YAML's parser lets a repeated key through, and a lookup by name would then find one entry
    // and silently pass over the other.
    std::set<std::string> seen;
    for (const auto& entry : map) {
      if (!entry.first.IsScalar()) Fail(entry.first, subject, "a key must be a name");
      if (!seen.insert(entry.first.Scalar()).second) Fail(entry.first, subject, "the key " + platform::Abridged(entry.first.Scalar()) + " is given twice");
    }
  }

  // Creates one control and, for menus, its items by recursion. The menu argument is null for an
  // entry of the form's controls list, and otherwise the popup menu or menu item that the new item
  // goes into.
  void CreateControl(const YAML::Node& node, TComponent* menu) {
    TSubject subject{"control", "", ""};
    if (!node.IsMap()) Fail(node, subject, "a control must be a mapping");
    subject.Name = NameOf(node, "object", subject);
    subject.ClassName = NameOf(node, "class", subject);
    CheckKeys(node, subject, {"object", "class", "properties", "events", "items"});
    // Names are shared by the whole form, nested menu items included, because references and
    // MissingControl look controls up by name alone.
    if (FForm.FindComponent(subject.Name)) Fail(node["object"], subject, "the name is used twice");
    auto factory = Registry().find(subject.ClassName);
    if (factory == Registry().end()) Fail(node["class"], subject, "unknown class " + platform::Abridged(subject.ClassName));

    // The form is the owner of menu items as well, so FindComponent finds them at whatever depth.
    TComponent* control = factory->second(&FForm);
    control->SetName(subject.Name);
    FForm.SetDescriptionLine(subject.Name, LineOf(node["object"]));
    // Before the control's own properties, so that a font given for it is written after the form's
    // font and not replaced by it.
    FForm.InsertControl(control);
    if (menu) AddToMenu(*menu, *control, node, subject);

    ApplyProperties(*control, node["properties"], subject);
    RecordEvents(*control, node["events"], subject);
    if (const YAML::Node items = node["items"]) {
      if (!dynamic_cast<platform::TPopupMenu*>(control) && !dynamic_cast<platform::TMenuItem*>(control))
        Fail(items, subject, "only menus and menu items have items");
      if (!items.IsSequence()) Fail(items, subject, "items must be a list");
      // Items are created and added in the order of the list, each with its own subitems before
      // the next one.
      for (const YAML::Node& item : items) CreateControl(item, control);
    }
  }

  void AddToMenu(TComponent& menu, TComponent& control, const YAML::Node& node, const TSubject& subject) {
    auto* item = dynamic_cast<platform::TMenuItem*>(&control);
    if (!item) Fail(node, subject, "a menu holds only menu items");
    // CreateControl passes on only popup menus and menu items, so what is not a popup can be cast
    // to a menu item without a further test.
    if (auto* popup = dynamic_cast<platform::TPopupMenu*>(&menu))
      popup->Add(item);
    else
      static_cast<platform::TMenuItem&>(menu).Add(item);
  }

  void ApplyProperties(TComponent& component, const YAML::Node& properties, const TSubject& subject) {
    // Leaving the key out is fine. Writing it with no value gives a null node, which counts as
    // present and fails the next test.
    if (!properties) return;
    if (!properties.IsMap()) Fail(properties, subject, "properties must be a mapping");
    RefuseRepeatedKeys(properties, subject);
    // Written in the order of the description, which matters where one setter depends on another,
    // as a speed button's Down does on its GroupIndex.
    for (const auto& entry : properties) {
      const YAML::Node& key = entry.first;
      if (key.Scalar() == "Name") Fail(key, subject, "property Name: given by the object key");
      const TPropInfo* prop = component.ClassInfo().FindProperty(key.Scalar());
      // An unknown name gives null here and goes on to WriteProperty, which reports it.
      if (prop && prop->Type == TPropType::Component) {  // written once every control exists
        FReferences.push_back({&component, subject, key, entry.second});
        continue;
      }
      WriteProperty(component, subject, key, entry.second,
                    [&value = entry.second](const TPropInfo& p) { return ToPropValue(p, value); });
    }
  }

  // Through the one path for writes by name; its message goes on the line of the name when
  // the name is unknown, else on the line of the value.
  void WriteProperty(TComponent& component, const TSubject& subject, const YAML::Node& key, const YAML::Node& value,
                     const platform::TPropValueMaker& makeValue) {
    try {
      // The value is made within this call, once the property is known, so that errors of the
      // conversion also get their line and subject.
      platform::SetPropertyByName(component, key.Scalar(), makeValue);
    } catch (const platform::EUnknownProperty& e) {
      Fail(key, subject, e.Message());
    } catch (const platform::EPropertyError& e) {
      Fail(value, subject, e.Message());
    }
  }

  void RecordEvents(TComponent& component, const YAML::Node& events, const TSubject& subject) {
    if (!events) return;
    if (!events.IsMap()) Fail(events, subject, "events must be a mapping");
    RefuseRepeatedKeys(events, subject);
    for (const auto& entry : events) {
      const std::string& name = entry.first.Scalar();
      // The event's name is checked at once, but its handler only in BindEvents.
      if (!component.ClassInfo().FindEvent(name)) Fail(entry.first, subject, "unknown event " + platform::Abridged(name));
      FEvents.push_back({&component, subject, entry.first, entry.second});
    }
  }

  void ResolveReferences() {
    for (const TPending& ref : FReferences)
      WriteProperty(*ref.Component, ref.Subject, ref.Key, ref.Value, [&](const TPropInfo&) -> TPropValue {
        if (!ref.Value.IsScalar()) throw platform::EPropertyError("a control name expected");
        TComponent* target = FForm.FindComponent(ref.Value.Scalar());
        if (!target) throw platform::EPropertyError("no control named " + platform::Abridged(ref.Value.Scalar()));
        return target;
      });
  }

  void BindEvents() {
    for (const TPending& event : FEvents) {
      const std::string name = event.Key.Scalar();
      if (!event.Value.IsScalar()) Fail(event.Value, event.Subject, "event " + name + ": a handler name expected");
      const std::string& handlerName = event.Value.Scalar();
      // Handlers must be registered with the form before it loads its description, or they are
      // unknown here.
      const platform::TEventHandler* handler = FForm.FindHandler(handlerName);
      if (!handler) Fail(event.Value, event.Subject, "event " + name + ": unknown handler " + platform::Abridged(handlerName));
      try {
        // FindEvent cannot give null here, as RecordEvents has already found the event by this
        // name in the same class.
        event.Component->ClassInfo().FindEvent(name)->Bind(*event.Component, *handler);
      } catch (const platform::Exception&) {
        Fail(event.Value, event.Subject, "event " + name + ": the handler " + handlerName + " does not fit it");
      }
    }
  }

  TForm& FForm;
  std::vector<TPending> FReferences;
  std::vector<TPending> FEvents;
};

}  // namespace

void RegisterClass(const std::string& className, TComponentFactory factory) {
  // Registering a name again replaces the earlier factory, so the last registration wins.
  Registry()[className] = std::move(factory);
}

void LoadForm(TForm& form, std::string_view description) {
  std::vector<YAML::Node> documents;
  try {
    // Reads all documents, as reading just one would let a second pass unnoticed; it is refused
    // below.
    documents = YAML::LoadAll(std::string(description));
  } catch (const YAML::DeepRecursion& e) {
    throw EFormError("Form description, line " + std::to_string(e.mark.line + 1) + ": nested more than " +
                     std::to_string(e.depth()) + " levels deep");
  } catch (const YAML::Exception& e) {
    throw EFormError("Form description, line " + std::to_string(e.mark.line + 1) + ": " + e.msg);
  }
  if (documents.size() > 1)
    throw EFormError("Form description, line " + std::to_string(LineOf(documents[1])) +
                     ": a second document; a description holds one form");
  TLoader(form).Load(documents.empty() ? YAML::Node() : documents.front());
}

}  // namespace rot3d::host
