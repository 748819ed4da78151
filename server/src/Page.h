#pragma once
#include <string>

namespace rot3d::server {

// The one page: the chart's picture, turned by the pointer and the wheel, the view's
// numbers to read and type, the point under the pointer, and a download of the picture.
std::string PageHtml(const std::string& token, const std::string& title);

}  // namespace rot3d::server
