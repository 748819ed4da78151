#pragma once
// rot3d-serve: the chart of people's data files (read as rot3d-render reads them) served
// to a browser, which turns it with the mouse.
#include <iosfwd>
#include <string>
#include <vector>

namespace rot3d::serve {

// `args` without the program's name. The first line on `out` is the page's address with
// its token; the server runs until SIGINT or SIGTERM. Errors: one line on `err`, exit
// status 2 (1 for an unexpected failure).
int RunServe(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rot3d::serve
