#pragma once
// The members that a form description gives its form class, written by the build
// (FormMembersMain.cpp), so that the description is the one list of the form's controls
// and event handlers: adding a control or a binding is one edit of the description, and
// a new handler's body.
#include <stdexcept>
#include <string>
#include <string_view>

namespace demo {

struct TFormMembers {
  // For the class body: a pointer to each control, of the class the description names
  // (in scope where the class is declared), and a declaration of each handler with the
  // parameters of its events.
  std::string Declarations;
  // The class's FindControls, which looks up each control after loading (the form refuses
  // one that is missing or of another class), and PublishHandlers, which publishes each
  // handler under its name before loading; in `nameSpace`, after including `header`.
  std::string Definitions;
};

// A description the members cannot be read from; the message begins with "line:column: ".
class EFormMembersError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

TFormMembers FormMembers(std::string_view description, const std::string& header, const std::string& nameSpace);

}  // namespace demo
