/*
 * Turns a YAML form description into two pieces of C++ text, the declarations and the definitions
 * of a form class's members. FormMembers parses the text and builds a TFormReader, whose
 * constructor walks the tree, checks it and collects the controls and handlers in two lists.
 * Declarations and Definitions only print those lists, so no text is made from a description that
 * failed a check. Faults, the YAML parser's own included, leave as EFormMembersError.
 */
#include "FormMembers.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace demo {
namespace {

// These texts are pasted into the generated declarations and also compared by ReadBinding to tell
// kinds of events apart, so events of one kind must share one exact text. TObject is unqualified
// and has to be in scope where the form class is declared.
constexpr const char* NotifyParameters = "TObject* sender";
constexpr const char* MouseParameters =
    "TObject* sender, rot3d::platform::TMouseButton button, rot3d::platform::TShiftState shift, int x, int y";
constexpr const char* MouseMoveParameters = "TObject* sender, rot3d::platform::TShiftState shift, int x, int y";

// The events of the framework's forms and controls, by the parameters of their handlers.
const std::map<std::string, std::string, std::less<>> HandlerParameters = {
    {"OnActivate", NotifyParameters}, {"OnChange", NotifyParameters},  {"OnClick", NotifyParameters},
    {"OnDblClick", NotifyParameters}, {"OnMouseDown", MouseParameters}, {"OnMouseUp", MouseParameters},
    {"OnMouseMove", MouseMoveParameters},
};

// An empty node has no place of its own: it is refused at 1:1.
[[noreturn]] void Fail(const YAML::Mark& at, const std::string& what) {
  throw EFormMembersError(std::to_string(std::max(0, at.line) + 1) + ":" + std::to_string(std::max(0, at.column) + 1) +
                          ": " + what);
}

bool IsIdentifier(const std::string& name) {
  // The parameter is unsigned char because isalnum is undefined for negative values, which bytes
  // beyond ASCII have where char is signed.
  const auto isWordChar = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
  return !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
         std::all_of(name.begin(), name.end(), isWordChar);
}

// A name the description gives, which becomes a name in C++.
std::string Identifier(const YAML::Node& node, const std::string& what) {
  if (!node.IsScalar() || !IsIdentifier(node.Scalar())) Fail(node.Mark(), what + ": a C++ name expected");
  return node.Scalar();
}

std::string NameOf(const YAML::Node& map, const char* key) {
  // A missing key has no node to point at, so the mapping that lacks it gives the place.
  if (!map[key]) Fail(map.Mark(), std::string("the key ") + key + " is missing");
  return Identifier(map[key], key);
}

// A list the description may leave out.
YAML::Node ListOf(const YAML::Node& map, const char* key) {
  // Looking up a const node does not add the key; a missing one tests false and becomes an empty
  // list, so callers can loop without a check. A key written with no value is a null node and is
  // refused.
  const YAML::Node list = map[key];
  if (list && !list.IsSequence()) Fail(list.Mark(), std::string(key) + " must be a list");
  return list ? list : YAML::Node(YAML::NodeType::Sequence);
}

struct TControl {
  std::string Name, ClassName;
};

struct THandler {
  std::string Name, Parameters;
};

// The controls and handlers of a form description, in the order they stand in it.
class TFormReader {
 public:
  explicit TFormReader(const YAML::Node& root) {
    if (!root.IsMap()) Fail(root.Mark(), "the description must be a mapping");
    FFormClass = NameOf(root, "class");
    ReadEvents(root);
    for (const YAML::Node& control : ListOf(root, "controls")) ReadControl(control);
  }

  std::string Declarations() const {
    std::string text;
    for (const TControl& c : FControls) text += "  " + c.ClassName + "* " + c.Name + ";\n";
    for (const THandler& h : FHandlers) text += "  void " + h.Name + "(" + h.Parameters + ");\n";
    return text;
  }

  std::string Definitions(const std::string& header, const std::string& nameSpace) const {
    std::string text = "#include \"" + header + "\"\n\nnamespace " + nameSpace + " {\n\n";
    text += "void " + FFormClass + "::FindControls() {\n";
    for (const TControl& c : FControls) text += "  " + c.Name + " = &FindControl<" + c.ClassName + ">(\"" + c.Name + "\");\n";
    text += "}\n\nvoid " + FFormClass + "::PublishHandlers() {\n";
    for (const THandler& h : FHandlers) text += "  PublishHandler(\"" + h.Name + "\", &" + FFormClass + "::" + h.Name + ");\n";
    return text + "}\n\n}  // namespace " + nameSpace + "\n";
  }

 private:
  void ReadControl(const YAML::Node& node) {
    if (!node.IsMap()) Fail(node.Mark(), "a control must be a mapping");
    // The control goes in before its items, and items at any depth land in the same flat list: a
    // menu with two items adds three members, the menu first.
    FControls.push_back({NameOf(node, "object"), NameOf(node, "class")});
    ReadEvents(node);
    for (const YAML::Node& item : ListOf(node, "items")) ReadControl(item);
  }

  void ReadEvents(const YAML::Node& owner) {
    const YAML::Node events = owner["events"];
    if (!events) return;
    if (!events.IsMap()) Fail(events.Mark(), "events must be a mapping");
    for (const auto& binding : events) ReadBinding(binding.first, binding.second);
  }

  // One handler may serve several events, all of one kind.
  void ReadBinding(const YAML::Node& event, const YAML::Node& handler) {
    const auto parameters = HandlerParameters.find(event.Scalar());
    if (parameters == HandlerParameters.end()) Fail(event.Mark(), "unknown event " + event.Scalar());
    const std::string name = Identifier(handler, "event " + event.Scalar());
    // A handler is listed once, at its first binding. OnMouseDown and OnMouseUp may share one, as
    // their parameters are equal; adding OnMouseMove to it fails, since the one declared method
    // could not fit both.
    const auto known = std::find_if(FHandlers.begin(), FHandlers.end(), [&](const THandler& h) { return h.Name == name; });
    if (known == FHandlers.end())
      FHandlers.push_back({name, parameters->second});
    else if (known->Parameters != parameters->second)
      Fail(handler.Mark(), "the handler " + name + " is bound to events with other parameters too");
  }

  std::string FFormClass;
  std::vector<TControl> FControls;
  std::vector<THandler> FHandlers;
};

constexpr const char* GeneratedNote = "// Generated by the build from the form description (FormMembers.h).\n";

}  // namespace

TFormMembers FormMembers(std::string_view description, const std::string& header, const std::string& nameSpace) {
  try {
    // YAML::Load needs a std::string, so the view is copied.
    const TFormReader form(YAML::Load(std::string(description)));
    return {"  " + std::string(GeneratedNote) + form.Declarations(), GeneratedNote + form.Definitions(header, nameSpace)};
  } catch (const YAML::Exception& e) {
    // Errors raised by the reader are no YAML::Exception and pass this handler unchanged. e.msg is
    // used because what() already carries yaml-cpp's own wording of the place.
    Fail(e.mark, e.msg);
  }
}

}  // namespace demo
