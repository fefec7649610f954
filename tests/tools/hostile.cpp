// Writes the hostile files of tests/tools/hostile_files.h:
//   hostile svg-jpeg OUT SIDE SVG_SIDE
//   hostile within MIB COMMAND ARG...   runs the command; fails when its peak resident memory
//                                       passed MIB mebibytes (else its own exit status)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/tools/hostile_files.h"

namespace {

bool write(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

uint32_t num(const char* s) { return uint32_t(std::strtoul(s, nullptr, 10)); }

int usage() {
  std::fprintf(stderr, "usage: hostile svg-jpeg OUT SIDE SVG_SIDE | within MIB COMMAND ARG...\n");
  return 2;
}

int within(long mib, char** cmd) {
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    execvp(cmd[0], cmd);
    _exit(127);
  }
  int status = 0;
  struct rusage ru {};
  if (wait4(pid, &status, 0, &ru) != pid) return 1;
  const long peak = ru.ru_maxrss / 1024;  // kilobytes on Linux
  std::printf("hostile: %s took at most %ld MiB\n", cmd[0], peak);
  if (peak > mib) {
    std::printf("hostile: over the limit of %ld MiB\n", mib);
    return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string what = argv[1];
  if (what == "within" && argc >= 4) return within(long(num(argv[2])), argv + 3);
  if (what == "svg-jpeg" && argc == 5) return write(argv[2], hostile::svgInJpeg(num(argv[3]), num(argv[4]))) ? 0 : 1;
  return usage();
}
