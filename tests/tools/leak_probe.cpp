// Leaks a buffer and a string the way a fault in our code would, then exits normally. Run
// under the suppressions of scripts/test it must still fail: they hide only the libraries'.
#include <cstdio>
#include <string>

int main() {
  auto* buffer = new unsigned char[4096];
  buffer[0] = 1;
  auto* name = new std::string(200, 'x');
  std::printf("%d %zu\n", buffer[0], name->size());
  return 0;
}
