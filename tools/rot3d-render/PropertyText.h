#pragma once
// The listing of every published property with its type, range and default.
#include <iosfwd>

#include <rot3d/platform/Component.h>
#include <rot3d/platform/Properties.h>

namespace rot3d::render {

// One line a published property of `fresh`'s class: name, type, the value `fresh` holds
// (the default when `fresh` is newly made), and the values a write accepts.
void ListProperties(const platform::TObject& fresh, std::ostream& out);

}  // namespace rot3d::render
