/*
 * Runs the chart server on the process's arguments and standard streams.
 */
#include <iostream>
#include <string>
#include <vector>

#include "ServeCommand.h"

int main(int argc, char** argv) {
  return rot3d::serve::RunServe(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
