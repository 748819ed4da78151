#include <iostream>
#include <string>
#include <vector>

#include "RenderScene.h"

int main(int argc, char** argv) {
  return rot3d::render::RunRender(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
