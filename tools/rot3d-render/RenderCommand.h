#pragma once
// rot3d-render: draws a chart described by a JSON scene and saves its picture as PNG or
// BMP. RunRender is the whole command, with its exit statuses; the tests call it directly.
#include <functional>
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

// For another command on the same chart (rot3d-serve): builds the chart of `args` as
// RunRender does and gives it to `use`, whose result is the exit status; errors are
// reported as RunRender reports them, each line starting with `program`.
int RunWithChart(const std::string& program, const std::vector<std::string>& args, std::istream& in,
                 std::ostream& out, std::ostream& err, const std::function<int(TRot3D&)>& use);

// Whether the option ("--x") takes a value, as the render command reads it.
bool TakesValue(const std::string& option);

}  // namespace rot3d::render
