// Two copies of the game on one data directory: each writer flips its own key and flushes
// as fast as it can; a reader checks that the file always parses and only ever holds
// values a writer flushed. Every flush must report ok, and no writer's last change is lost.
//   settings_racer write DIR NAME SECONDS     flips key NAME, prints the flush count, leaves
//                                             its last value in DIR/NAME.last
//   settings_racer merged DIR NAME...         the file holds every writer's last value
//   settings_racer read DIR SECONDS           reads the file over and over
//   settings_racer plant DIR                  leaves a link and a folder at temporary-looking names
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/store/Store.h"

namespace {

using Clock = std::chrono::steady_clock;

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

int writer(const std::string& dir, const std::string& name, double seconds) {
  eng::Settings& s = eng::Settings::instance();
  s.open(dir);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  long flushes = 0, failed = 0;
  bool v = false;
  while (Clock::now() < end) {
    v = !v;
    s.setBool(name, v);
    s.setBool("First_Time", true);
    if (!s.flush()) ++failed;
    ++flushes;
  }
  std::printf("%s: %ld flushes, %ld failed\n", name.c_str(), flushes, failed);
  std::ofstream(dir + "/" + name + ".last") << (v ? "true" : "false");
  return failed == 0 && flushes > 0 ? 0 : 1;
}

int merged(const std::string& dir, char** names, int count) {
  std::string text;
  std::map<std::string, bool> m;
  if (!readFile(dir + "/settings.txt", text) || !eng::Settings::parse(text, m)) {
    std::printf("merged: no settings file that parses\n");
    return 1;
  }
  int lost = 0;
  for (int i = 0; i < count; ++i) {
    std::string last;
    readFile(dir + "/" + names[i] + ".last", last);
    auto it = m.find(names[i]);
    const std::string have = it == m.end() ? "absent" : it->second ? "true" : "false";
    std::printf("%s: last flushed %s, the file has %s\n", names[i], last.c_str(), have.c_str());
    if (have != last) ++lost;
  }
  return lost == 0 ? 0 : 1;
}

int reader(const std::string& dir, double seconds) {
  const std::string path = dir + "/settings.txt";
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  long reads = 0, bad = 0;
  while (Clock::now() < end) {
    std::string text;
    if (!readFile(path, text)) continue;  // before the first flush
    std::map<std::string, bool> m;
    ++reads;
    // Each writer's file holds First_Time and at most the two writers' keys.
    if (!eng::Settings::parse(text, m) || !m.count("First_Time") || m.size() > 3) ++bad;
  }
  std::printf("reader: %ld reads, %ld bad\n", reads, bad);
  return bad == 0 && reads > 0 ? 0 : 1;
}

int plant(const std::string& dir) {
  // Whatever an older build or a hostile hand left at the names a flush might use.
  std::filesystem::create_directories(dir);
  std::filesystem::create_directory(dir + "/settings.txt.tmp");
  std::error_code ec;
  std::filesystem::create_symlink("/etc/passwd", dir + "/settings.txt.AAAAAA", ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc == 5) return writer(argv[2], argv[3], std::atof(argv[4]));
  if (mode == "read" && argc == 4) return reader(argv[2], std::atof(argv[3]));
  if (mode == "plant" && argc == 3) return plant(argv[2]);
  if (mode == "merged" && argc >= 4) return merged(argv[2], argv + 3, argc - 3);
  std::fprintf(stderr, "usage: settings_racer write DIR NAME SECONDS | read DIR SECONDS | plant DIR | merged DIR NAME...\n");
  return 2;
}
