#include <iostream>
#include <string>
#include <vector>

#include "RenderCommand.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);  // buffered standard streams: a scene or picture may be large
  return rot3d::render::RunRender(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
