// Kills a process at random moments while it flushes the settings, many times over, and
// checks that the file left behind always reads as the settings of the last flush that
// finished or of the one in progress: never torn, never empty, never older.
//   flush_killer DIR TRIALS [SEED]
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <string>

#include "engine/store/Store.h"

namespace {

constexpr int kBits = 16;

// Flush number k is the settings whose keys bit0..bit15 spell k, plus a fixed key.
std::map<std::string, bool> stateOf(unsigned k) {
  std::map<std::string, bool> m;
  m["First_Time"] = true;
  for (int b = 0; b < kBits; ++b) m["bit" + std::to_string(b)] = (k >> b) & 1u;
  return m;
}

bool decode(const std::map<std::string, bool>& m, unsigned& k) {
  if (m.size() != size_t(kBits) + 1 || !m.count("First_Time")) return false;
  k = 0;
  for (int b = 0; b < kBits; ++b) {
    auto it = m.find("bit" + std::to_string(b));
    if (it == m.end()) return false;
    if (it->second) k |= 1u << b;
  }
  return true;
}

struct Shared {
  std::atomic<unsigned> started;  // the flush in progress (or the next one)
  std::atomic<unsigned> done;     // the last flush that returned true
  std::atomic<int> ready;
};

[[noreturn]] void child(const std::string& dir, Shared* sh, unsigned from) {
  eng::Settings& s = eng::Settings::instance();
  s.open(dir);
  for (unsigned k = from;; ++k) {
    for (auto& [key, v] : stateOf(k & 0xffffu)) s.setBool(key, v);
    sh->started.store(k);
    sh->ready.store(1);
    if (s.flush()) sh->done.store(k);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: flush_killer DIR TRIALS [SEED]\n");
    return 2;
  }
  std::string dir = argv[1];
  long trials = std::atol(argv[2]);
  std::mt19937 rng(argc > 3 ? unsigned(std::atol(argv[3])) : 1u);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/settings.txt";

  auto* sh = static_cast<Shared*>(mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (sh == MAP_FAILED) return 2;
  {
    // Flush 0 is on disk before the first kill.
    eng::Settings& s = eng::Settings::instance();
    s.open(dir);
    for (auto& [key, v] : stateOf(0)) s.setBool(key, v);
    if (!s.flush()) return 2;
  }
  unsigned next = 1;
  long midFlush = 0, bad = 0;
  for (long t = 0; t < trials; ++t) {
    new (sh) Shared{};
    sh->started.store(next);
    sh->done.store(next - 1);
    sh->ready.store(0);
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) child(dir, sh, next);
    while (!sh->ready.load()) usleep(10);
    // Anywhere from inside the first flush to a few dozen flushes later.
    usleep(std::uniform_int_distribution<unsigned>(0, 3000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    unsigned started = sh->started.load(), done = sh->done.load();

    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, bool> values;
    unsigned k = 0;
    bool ok = eng::Settings::parse(text, values) && decode(values, k);
    // The previous trial left flush `next - 1` complete, so the file is never absent here.
    unsigned want0 = done & 0xffffu, want1 = started & 0xffffu;
    if (!ok || (k != want0 && k != want1)) {
      ++bad;
      std::fprintf(stderr, "trial %ld: the file reads as %s, expected flush %u or %u\n", t,
                   ok ? std::to_string(k).c_str() : "garbage", want0, want1);
    } else if (k != want0 || started != done) {
      ++midFlush;
    }
    // The game's own reader agrees.
    eng::Settings::instance().open(dir);
    if (ok && eng::Settings::instance().values() != values) {
      ++bad;
      std::fprintf(stderr, "trial %ld: Settings::open reads something else than the file\n", t);
    }
    next = (k + 1) & 0xffffu;
    if (next == 0) next = 1;
    // Settle the file on the state we go on from, so every trial starts from a known flush.
    eng::Settings& s = eng::Settings::instance();
    s.open(dir);
    for (auto& [key, v] : stateOf(next - 1)) s.setBool(key, v);
    if (!s.flush()) return 2;
  }
  std::printf("flush_killer: %ld trials, %ld killed while a flush was in progress, %ld bad files\n", trials,
              midFlush, bad);
  return bad ? 1 : 0;
}
