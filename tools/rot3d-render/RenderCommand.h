#pragma once
// rot3d-render: draws a chart described by a JSON scene and saves its picture as PNG or
// BMP. RunRender is the whole command, with its exit statuses; the tests call it directly.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <rot3d/components/Rot3D.h>

namespace rot3d::render {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;   // an unexpected failure, running out of memory included
inline constexpr int ExitBadInput = 2;  // a bad command line, scene or output file

// `args` without the program's name. The scene "-" is read from `in`; the picture "-" is
// written to `out`, as is the help; errors (one line) and --stats go to `err`.
int RunRender(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// The chart that RunRender would draw for the same arguments, before drawing: for tests.
// Raises what RunRender reports; warnings go to `err`.
std::unique_ptr<TRot3D> BuildChart(const std::vector<std::string>& args, std::istream& in, std::ostream& err);

}  // namespace rot3d::render
