#include <cstdio>

int main() {
  std::puts("The demo window is not built yet.");
  return 0;
}
