// rot3d-form-members DESCRIPTION HEADER NAMESPACE DECLARATIONS DEFINITIONS: the build's
// writer of a form class's members from its form description (FormMembers.h). A fault in
// the description is reported as "DESCRIPTION:line:column: what", status 1, before either
// file is written; each file is written whole or not at all.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "FormMembers.h"
#include <rot3d/platform/SafeSave.h>

namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) throw std::runtime_error("cannot read " + name);
  return text.str();
}

void WriteFile(const std::string& name, const std::string& text) {
  rot3d::platform::SaveFileSafely(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: rot3d-form-members DESCRIPTION HEADER NAMESPACE DECLARATIONS DEFINITIONS\n");
    return 2;
  }
  try {
    const demo::TFormMembers members = demo::FormMembers(ReadFile(argv[1]), argv[2], argv[3]);
    WriteFile(argv[4], members.Declarations);
    WriteFile(argv[5], members.Definitions);
  } catch (const demo::EFormMembersError& error) {
    std::fprintf(stderr, "%s:%s\n", argv[1], error.what());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "rot3d-form-members: %s\n", error.what());
    return 1;
  }
  return 0;
}
