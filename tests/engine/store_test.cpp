// Asset lookup and the settings file: surviving restarts (also of the process), torn and garbage
// files read as absent, unwritable directories keep the values, and a kill mid-flush leaves the
// old or the new settings.
#include <sys/resource.h>
#include <csignal>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/store/Store.h"

using namespace eng;

namespace {

using Values = std::map<std::string, bool>;

// Replaces the whole file. Binary mode keeps NUL bytes and line ends as given, which the garbage
// cases need. The stream closes on return, so the content can be read back at once.
void writeText(const std::string& path, const std::string& s) {
  std::ofstream f(path, std::ios::binary);
  f << s;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    // Leftovers from an earlier process with the same id are removed first.
    dir_ = (std::filesystem::temp_directory_path() / ("pawfolio-store-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Sinks set by the tests capture local vectors by reference, so they must not outlive the test
    // body.
    setTraceSink(nullptr);
    std::filesystem::remove_all(dir_);
  }
  // Loads the directory into a new Settings, so the result shows what reached the disk and not
  // what another instance holds in memory. An absent or damaged file gives an empty map.
  Values reopen() const {
    Settings s;
    s.open(dir_);
    return s.values();
  }
  std::string dir_;
};

// The damage cases edit the serialized form of exactly this map: they rely on its four entries and
// on MusicOn being false.
const Values kGameKeys = {{"First_Time", true}, {"MusicOn", false}, {"Replace_Time", true}, {"SoundOn", true}};

}  // namespace

TEST_F(StoreTest, FormatRoundTripsAnyKeys) {
  // These keys contain the characters that the text form itself uses: '=', line breaks, '%' and a
  // line that looks like the end marker. The NUL key needs its length spelled out (3 + 1 + 6 =
  // 10), or the string would stop at "nul".
  const std::vector<Values> cases = {
      {},
      kGameKeys,
      {{"", true}},
      {{"with space", false}, {"a=b", true}, {"line\nbreak", true}, {"%41", false}, {"caf\xc3\xa9", true}},
      {{std::string("nul\0inside", 10), true}, {"#end 1 00000000", false}},
  };
  for (const Values& v : cases) {
    std::string text = Settings::serialize(v);
    // The stale entry shows that parse replaces the map and does not merge into it.
    Values back{{"stale", true}};
    EXPECT_TRUE(Settings::parse(text, back)) << text;
    EXPECT_EQ(back, v) << text;
  }
}

TEST_F(StoreTest, SettingsSurviveAFreshStoreOnTheSameDirectory) {
  {
    Settings s;
    s.open(dir_);
    EXPECT_TRUE(s.values().empty()) << "a new directory has no settings";
    EXPECT_TRUE(s.getBool("SoundOn", true)) << "absent keys give the default";
    for (const auto& [k, v] : kGameKeys) s.setBool(k, v);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.path(), dir_ + "/settings.txt");
  }
  EXPECT_EQ(reopen(), kGameKeys);
  Settings s;
  s.open(dir_);
  EXPECT_FALSE(s.getBool("MusicOn", true));
  EXPECT_TRUE(s.getBool("First_Time", false));
  // Values set but not flushed are not on disk.
  s.setBool("MusicOn", true);
  // The first store holds true in memory while a fresh one still reads false. at() throws if the
  // key is missing, so a lost key cannot pass for false.
  EXPECT_FALSE(reopen().at("MusicOn"));
  EXPECT_TRUE(s.flush());
  EXPECT_TRUE(reopen().at("MusicOn"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/settings.txt.tmp")) << "no temporary left behind";
}

TEST_F(StoreTest, SettingsSurviveARestartOfTheProcess) {
  // One process writes and exits; this one reads.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Settings s;
    s.open(dir_);
    s.setBool("SoundOn", false);
    s.setBool("First_Time", true);
    // _exit ends the child here. Returning would carry on with the test run in a second process,
    // and its TearDown would delete the directory the parent is about to read.
    _exit(s.flush() ? 0 : 3);
  }
  int status = 0;
  // Waiting comes before reading, so the child's flush is finished by then. Codes 3 and 4 tell a
  // failed flush from wrong values.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(reopen(), (Values{{"First_Time", true}, {"SoundOn", false}}));

  // And the other way round: this one writes, a new process reads.
  {
    Settings s;
    // Opening loads the two values the child wrote. First_Time is not set again here, yet the
    // reader below expects it, so a flush must write the loaded keys along with the changed ones.
    s.open(dir_);
    s.setBool("SoundOn", true);
    s.setBool("MusicOn", false);
    ASSERT_TRUE(s.flush());
  }
  pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Settings s;
    s.open(dir_);
    bool ok = s.values() == Values{{"First_Time", true}, {"MusicOn", false}, {"SoundOn", true}};
    _exit(ok ? 0 : 4);
  }
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(StoreTest, AFileEditedByHandKeepsItsValues) {
  const std::string good = Settings::serialize(kGameKeys);
  auto edited = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  struct Case {
    const char* name;
    std::string text;
    Values want;
  };
  const Case cases[] = {
      {"one value changed, the checksum line left as it was", edited("SoundOn=true", "SoundOn=false"),
       {{"First_Time", true}, {"MusicOn", false}, {"Replace_Time", true}, {"SoundOn", false}}},
      {"a line dropped", edited("MusicOn=false\n", ""), {{"First_Time", true}, {"Replace_Time", true}, {"SoundOn", true}}},
      {"the checksum line dropped", edited(good.substr(good.find("#end")), ""), kGameKeys},
      {"one line of its own", "MusicOn=false\n", {{"MusicOn", false}}},
      {"no newline at the end", "MusicOn=false", {{"MusicOn", false}}},
      {"spaces, capitals, a blank line, a comment, CRLF",
       "# mine\r\n\r\n  SoundOn = False \r\nMusicOn\t=TRUE\r\n", {{"MusicOn", true}, {"SoundOn", false}}},
      {"out of order, a key twice: the last counts", "SoundOn=true\nMusicOn=true\nSoundOn=false\n",
       {{"MusicOn", true}, {"SoundOn", false}}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    Values out{{"stale", true}};
    EXPECT_TRUE(Settings::parse(c.text, out)) << c.name;
    EXPECT_EQ(out, c.want) << c.name;
    writeText(dir_ + "/settings.txt", c.text);
    Settings s;
    s.open(dir_);
    EXPECT_EQ(s.values(), c.want) << c.name;
    EXPECT_EQ(readText(dir_ + "/settings.txt"), c.text) << c.name << ": read, not rewritten";
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/settings.txt.bad")) << c.name;
    // The next flush writes the game's own form of the same values.
    s.setBool("Replace_Time", false);
    ASSERT_TRUE(s.flush()) << c.name;
    Values want = c.want;
    want["Replace_Time"] = false;
    EXPECT_EQ(readText(dir_ + "/settings.txt"), Settings::serialize(want)) << c.name;
  }
}

TEST_F(StoreTest, AFileThatIsNotSettingsIsKeptAsideAndTheGameStartsOnDefaults) {
  const std::string good = Settings::serialize(kGameKeys);
  std::vector<std::pair<std::string, std::string>> cases;
  // Every cut of a good file inside a line (a cut at a line's end is a shorter, sound file).
  for (size_t n = 1; n < good.size(); ++n) {
    size_t start = good.rfind('\n', n - 1);
    start = start == std::string::npos ? 0 : start + 1;
    // Cut inside a line that is not the checksum line (a comment to a person's eye).
    if (good[n] != '\n' && n > start && good[start] != '#')
      cases.push_back({"cut at " + std::to_string(n), good.substr(0, n)});
  }
  cases.push_back({"a value no one can read", "MusicOn=maybe\n"});
  cases.push_back({"a line that is no key and value", "MusicOn false\n"});
  cases.push_back({"another version's header", "pawfolio-settings 2\nMusicOn=false\n"});
  cases.push_back({"zeroes", std::string(64, '\0')});
  cases.push_back({"binary", "\x89PNG\r\n\x1a\n"});
  for (const auto& [name, text] : cases) {
    std::filesystem::remove(dir_ + "/settings.txt.bad");
    Values out{{"stale", true}};
    EXPECT_FALSE(Settings::parse(text, out)) << name;
    EXPECT_TRUE(out.empty()) << name;
    writeText(dir_ + "/settings.txt", text);
    std::vector<std::string> logged;
    setLogSink([&](const std::string& line) { logged.push_back(line); });
    Settings s;
    s.open(dir_);
    setLogSink(nullptr);
    EXPECT_TRUE(s.values().empty()) << name;
    EXPECT_TRUE(s.getBool("SoundOn", true)) << name << ": defaults apply";
    EXPECT_EQ(readText(dir_ + "/settings.txt.bad"), text) << name << ": kept beside";
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/settings.txt")) << name;
    ASSERT_EQ(logged.size(), 1u) << name;
    EXPECT_NE(logged[0].find("kept as " + dir_ + "/settings.txt.bad"), std::string::npos) << logged[0];
    // The defaults are written afresh; what was there stays beside.
    s.setBool("First_Time", true);
    EXPECT_TRUE(s.flush()) << name;
    EXPECT_EQ(reopen(), (Values{{"First_Time", true}})) << name;
    EXPECT_EQ(readText(dir_ + "/settings.txt.bad"), text) << name;
  }
}

namespace {

// Runs `body` in a child process that cannot read a root-owned file of mode 000: as the
// unprivileged user "nobody" when we are root (root reads anything), else as ourselves.
// Returns the child's exit status, or -1.
template <class F>
int asSomeoneWhoCannotRead(const std::string& file, F body) {
  ::chmod(file.c_str(), 0);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(90);
    _exit(body());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  ::chmod(file.c_str(), 0644);
  return WEXITSTATUS(status);
}

}  // namespace

TEST_F(StoreTest, AFileThatCannotBeReadIsNotAbsentAndIsNeverWrittenOver) {
  const std::string path = dir_ + "/settings.txt";
  const std::string musicOff = Settings::serialize({{"First_Time", true}, {"MusicOn", false}, {"SoundOn", true}});
  writeText(path, musicOff);
  // Anyone may create files in the folder, so a flush that wanted to could replace the file.
  ::chmod(dir_.c_str(), 0777);
  int rc = asSomeoneWhoCannotRead(path, [&] {
    std::vector<std::string> logged;
    setLogSink([&](const std::string& line) { logged.push_back(line); });
    Settings s;
    s.open(dir_);
    if (!s.values().empty() || !s.leftAlone()) return 1;
    // What the first-run setup does when "First_Time" reads false.
    s.setBool("First_Time", true);
    if (s.flush()) return 2;
    s.setBool("MusicOn", true);
    if (s.flush()) return 3;
    if (!s.getBool("MusicOn", false)) return 4;  // the run goes on with its values in memory
    if (logged.size() != 1 || logged[0].find("cannot be read (Permission denied)") == std::string::npos ||
        logged[0].find("leaves it as it is") == std::string::npos)
      return 5;
    return 0;
  });
  EXPECT_EQ(rc, 0) << "1 read something, 2 or 3 flushed, 4 lost the value, 5 said nothing";
  EXPECT_EQ(readText(path), musicOff) << "not written over";
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename(), "settings.txt") << "left behind: " << e.path();

  // A folder where the file should be: left alone too; a later run without it flushes again.
  std::filesystem::remove(path);
  std::filesystem::create_directories(path);
  Settings s;
  s.open(dir_);
  EXPECT_TRUE(s.leftAlone());
  s.setBool("SoundOn", true);
  EXPECT_FALSE(s.flush());
  EXPECT_TRUE(s.getBool("SoundOn", false)) << "kept in memory";
  std::filesystem::remove_all(path);
  s.open(dir_);
  EXPECT_FALSE(s.leftAlone());
  s.setBool("SoundOn", true);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(reopen(), (Values{{"SoundOn", true}}));
}

TEST_F(StoreTest, APipeOrALinkInPlaceOfTheFilesNeitherHangsNorWritesThrough) {
  ASSERT_EQ(mkfifo((dir_ + "/settings.txt").c_str(), 0644), 0);
  Settings s;
  s.open(dir_);  // a blocking read of a pipe without writer would never return
  EXPECT_TRUE(s.values().empty());
  EXPECT_TRUE(s.leftAlone()) << "a pipe is not ours to replace";
  std::filesystem::remove(dir_ + "/settings.txt");
  // A link left at the temporary's name is replaced, not followed.
  writeText(dir_ + "/victim", "untouched");
  std::filesystem::create_symlink(dir_ + "/victim", dir_ + "/settings.txt.tmp");
  s.open(dir_);
  s.setBool("SoundOn", true);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(readText(dir_ + "/victim"), "untouched");
  EXPECT_EQ(reopen(), (Values{{"SoundOn", true}}));
}

TEST_F(StoreTest, TwoCopiesOnOneFolderMergeByKey) {
  Settings a, b;
  a.open(dir_);
  b.open(dir_);
  a.setBool("First_Time", true);
  a.setBool("SoundOn", false);
  ASSERT_TRUE(a.flush());
  b.setBool("MusicOn", false);
  ASSERT_TRUE(b.flush());
  EXPECT_EQ(reopen(), (Values{{"First_Time", true}, {"MusicOn", false}, {"SoundOn", false}}))
      << "the second flush keeps the first copy's change";
  EXPECT_EQ(b.values(), reopen()) << "and the second copy now sees it";
  // Each writes only the keys it set since its last flush: a's old MusicOn (never set by a)
  // does not undo b's, while a key both set goes to the last flush.
  a.setBool("SoundOn", true);
  b.setBool("SoundOn", false);
  ASSERT_TRUE(b.flush());
  ASSERT_TRUE(a.flush());
  EXPECT_EQ(reopen(), (Values{{"First_Time", true}, {"MusicOn", false}, {"SoundOn", true}}));
  // The other copy's file was broken meanwhile: kept aside, ours written.
  writeText(dir_ + "/settings.txt", "garbage\n");
  b.setBool("Replace_Time", true);
  ASSERT_TRUE(b.flush());
  EXPECT_EQ(readText(dir_ + "/settings.txt.bad"), "garbage\n");
  EXPECT_TRUE(reopen().at("Replace_Time"));
}

TEST_F(StoreTest, UnwritableDirectoriesKeepTheValuesAndReportTheFailedFlush) {
  writeText(dir_ + "/plainfile", "x");
  std::vector<std::string> traced;
  // Each event becomes one string of its type and fields, so both content and order can be
  // compared at once.
  setTraceSink([&](const TraceEvent& e) { traced.push_back(e.type() + "{" + e.fields() + "}"); });
  // Root ignores permission bits, so use places nobody can create a file in.
  for (const std::string& bad : {dir_ + "/plainfile", dir_ + "/plainfile/sub", std::string("/proc")}) {
    traced.clear();
    Settings s;
    s.open(bad);
    s.setBool("MusicOn", true);
    EXPECT_FALSE(s.flush()) << bad;
    // The default passed is the opposite of the value set, so the right answer can only come from
    // the stored value.
    EXPECT_TRUE(s.getBool("MusicOn", false)) << bad;
    // A failed flush is traced as well, with ok false, and the setting event comes at the time of
    // the set call, not of the flush.
    EXPECT_EQ(traced, (std::vector<std::string>{"setting{\"key\":\"MusicOn\",\"value\":true}",
                                                "flush{\"ok\":false}"}))
        << bad;
  }
  Settings none;
  none.open("");
  none.setBool("SoundOn", false);
  EXPECT_FALSE(none.flush()) << "no writable directory at all";
  EXPECT_FALSE(none.getBool("SoundOn", true));
}

TEST_F(StoreTest, AFailedFlushLeavesTheOldFileIntact) {
  {
    Settings s;
    s.open(dir_);
    s.setBool("SoundOn", true);
    ASSERT_TRUE(s.flush());
  }
  const std::string before = readText(dir_ + "/settings.txt");
  // The temporary cannot be written in full: a file size limit (which holds even for root)
  // stops the write part way, as a full disk would.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignoring it makes the
  // write fail with an error instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old;
  // Only the soft limit is lowered, so the process may raise it again without privileges. Eight
  // bytes is less than a single line such as "MusicOn=false".
  tiny.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  Settings s;
  s.open(dir_);
  s.setBool("SoundOn", false);
  // The result is kept and checked later because the limit covers the whole process. It is lifted
  // before any check might make the test framework write to a file.
  const bool flushed = s.flush();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(flushed);
  EXPECT_EQ(readText(dir_ + "/settings.txt"), before);
  // The old file must still parse as well, and it holds true although the failed flush was
  // carrying false.
  EXPECT_EQ(reopen(), (Values{{"SoundOn", true}}));
  // The cut temporary is gone, not left beside the settings.
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename(), "settings.txt") << "left behind: " << e.path();
}

// Runs `body` with the process's file size limit at `limit` bytes and SIGXFSZ ignored, so a
// write past it fails with EFBIG as a write to a full disk fails with ENOSPC.
template <class F>
auto underFileSizeLimit(rlim_t limit, F body) {
  struct rlimit old {};
  EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = limit;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto result = body();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  return result;
}

TEST_F(StoreTest, AFileWrittenWholeIsAllOfTheNewBytesOrTheEarlierFileUntouched) {
  const std::string path = dir_ + "/picture.png";
  const std::string earlier(5000, 'e');
  struct Case {
    const char* name;
    size_t size;
    bool fits;
  };
  // An 8 KiB limit, as a nearly full disk: the write stops part way (or at its very first byte).
  const Case cases[] = {{"cut part way", 20000, false}, {"one byte past", 8193, false},
                        {"exactly the limit", 8192, true}, {"small", 10, true}, {"empty", 0, true}};
  for (const Case& c : cases) {
    writeText(path, earlier);
    std::string data(c.size, 'n');
    for (size_t i = 0; i < data.size(); ++i) data[i] = char('a' + i % 26);
    int err = -1;
    const bool ok = underFileSizeLimit(8192, [&] { return writeFileWhole(path, data, &err); });
    EXPECT_EQ(ok, c.fits) << c.name;
    EXPECT_EQ(readText(path), c.fits ? data : earlier) << c.name;
    EXPECT_EQ(err, c.fits ? 0 : EFBIG) << c.name;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      EXPECT_EQ(e.path().filename(), "picture.png") << c.name << ": left behind: " << e.path();
  }
  // Where nothing can be created, the errno says why.
  int err = 0;
  EXPECT_FALSE(writeFileWhole(dir_ + "/no/such/dir/x.png", "abc", &err));
  EXPECT_EQ(err, ENOENT);
  EXPECT_FALSE(writeFileWhole(dir_ + "/", "abc", &err)) << "a folder is no file name";
}

TEST_F(StoreTest, ThingsPlantedAtTemporaryNamesNeitherBlockNorAreWrittenThrough) {
  const std::string target = dir_ + "/outside.txt";
  { std::ofstream(target) << "untouched"; }
  // A directory at the fixed temporary name cannot be opened as a file, while the links below lead
  // out to the target. A flush has to get past both.
  std::filesystem::create_directories(dir_ + "/settings.txt.tmp");
  for (const char* suffix : {"AAAAAA", "aaaaaa", "tmp123"})
    std::filesystem::create_symlink(target, dir_ + "/settings.txt." + suffix);
  Settings s;
  s.open(dir_);
  for (int i = 0; i < 20; ++i) {
    s.setBool("SoundOn", i % 2 == 0);
    EXPECT_TRUE(s.flush()) << "flush " << i;
  }
  // The last round is i = 19, which is odd, so the value left on disk is false.
  EXPECT_EQ(reopen(), (Values{{"SoundOn", false}}));
  EXPECT_EQ(readText(target), "untouched");
}

TEST_F(StoreTest, AMissingDataDirectoryIsCreatedByTheFirstFlush) {
  std::string sub = dir_ + "/a/b";
  Settings s;
  // Neither "a" nor "a/b" exists yet, and opening must cope with that. The flush has to create
  // both levels.
  s.open(sub);
  s.setBool("First_Time", false);
  EXPECT_TRUE(s.flush());
  Settings t;
  t.open(sub);
  EXPECT_EQ(t.values(), (Values{{"First_Time", false}}));
}

TEST_F(StoreTest, SetAndFlushAreTraced) {
  std::vector<std::string> traced;
  setTraceSink([&](const TraceEvent& e) { traced.push_back(e.type() + "{" + e.fields() + "}"); });
  Settings s;
  s.open(dir_);
  s.setBool("SoundOn", false);
  s.setBool("Replace_Time", true);
  s.flush();
  // Events follow the order of the calls, not of the sorted keys: SoundOn comes before
  // Replace_Time. Opening the store adds no event, although the sink was set first.
  EXPECT_EQ(traced, (std::vector<std::string>{"setting{\"key\":\"SoundOn\",\"value\":false}",
                                              "setting{\"key\":\"Replace_Time\",\"value\":true}",
                                              "flush{\"ok\":true}"}));
}

TEST_F(StoreTest, AKillDuringFlushLeavesTheOldOrTheNewSettings) {
  // Two states flushed in turn by a child that is killed at a random moment, many times.
  const Values a = {{"First_Time", true}, {"MusicOn", true}, {"Replace_Time", false}, {"SoundOn", true}};
  // The two states differ in every key, so any mixture of them equals neither and is caught below.
  const Values b = {{"First_Time", false}, {"MusicOn", false}, {"Replace_Time", true}, {"SoundOn", false}};
  // The child reports each finished flush through a pipe. The parent waits for a random
  // number of them and then kills at a random moment inside the next one, so both outcomes
  // occur however slow the machine's fsync is.
  auto t0 = std::chrono::steady_clock::now();
  {
    Settings s;
    s.open(dir_);
    for (const auto& [k, v] : a) s.setBool(k, v);
    ASSERT_TRUE(s.flush());
  }
  auto flushTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  // The kill delay is drawn from twice the time of one measured flush, with a floor of 200
  // microseconds. A flush of 5000 gives delays from 0 to 9999; one of 50 gives 0 to 199.
  long window = std::max<long>(200, 2 * flushTime.count());
  // A fixed seed repeats the same draws in every run. Where the kills land still depends on
  // timing.
  unsigned seed = 12345;
  int sawA = 0, sawB = 0;
  const int trials = 150;
  for (int i = 0; i < trials; ++i) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Without this the child would be a reader of its own pipe, and its writes could go on after
      // the parent had gone.
      close(fds[0]);
      Settings s;
      s.open(dir_);
      // The loop has no end of its own: the child runs until it is killed or its write fails. It
      // begins with b because the first trial finds a on disk.
      for (bool flip = true;; flip = !flip) {
        for (const auto& [k, v] : flip ? b : a) s.setBool(k, v);
        s.flush();
        char done = 1;
        // The byte is sent only after flush returns, so each byte the parent reads stands for one
        // completed flush.
        if (write(fds[1], &done, 1) != 1) _exit(0);
      }
    }
    // With the parent's copy of the write end closed, read returns 0 if the child dies early and
    // does not block for ever.
    close(fds[1]);
    seed = seed * 1103515245u + 12345u;
    // This waits for 0 to 3 finished flushes. An odd number leaves b as the last reported state
    // and an even one a, which varies what the kill interrupts. With 0 it may land before the
    // child has flushed at all.
    for (unsigned n = (seed >> 16) % 4; n > 0; --n) {
      char c;
      ASSERT_EQ(read(fds[0], &c, 1), 1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds((seed >> 4) % window));
    // SIGKILL cannot be caught, so no clean-up code runs in the child.
    kill(pid, SIGKILL);
    int status = 0;
    // The child is gone once this returns, so nothing can change the file while it is read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(fds[0]);
    Values got;
    // The text is parsed directly, because opening a store would turn a damaged file into an empty
    // map without saying so.
    ASSERT_TRUE(Settings::parse(readText(dir_ + "/settings.txt"), got)) << "trial " << i;
    ASSERT_TRUE(got == a || got == b) << "trial " << i;
    (got == a ? sawA : sawB)++;
  }
  // Both states were seen, so kills did land at different points of the cycle.
  EXPECT_GT(sawA, 0);
  EXPECT_GT(sawB, 0);
}

// ---------------------------------------------------------------- Files

TEST_F(StoreTest, FilesLookUpInOrderAndReadWholeFiles) {
  std::filesystem::create_directories(dir_ + "/one");
  std::filesystem::create_directories(dir_ + "/two/sub");
  // A directory with the same name as a file in "two" sits in the path searched first.
  std::filesystem::create_directories(dir_ + "/one/folder.png");
  writeText(dir_ + "/two/a.txt", "from two");
  writeText(dir_ + "/one/b.txt", "from one");
  writeText(dir_ + "/two/b.txt", "shadowed");
  writeText(dir_ + "/two/folder.png", "file");
  writeText(dir_ + "/two/sub/c.txt", "nested");
  Files& f = Files::instance();
  // Files is shared by the whole process. The old paths are put back at the end, or later tests
  // would search a deleted directory. The checks between are EXPECTs, which do not return early
  // and skip that.
  auto saved = f.searchPaths();
  // One path ends in a slash and the other does not, yet the results below have a single slash
  // either way.
  f.setSearchPaths({dir_ + "/one", dir_ + "/two/"});
  EXPECT_EQ(f.fullPath("a.txt"), dir_ + "/two/a.txt");
  EXPECT_EQ(f.fullPath("b.txt"), dir_ + "/one/b.txt");
  EXPECT_EQ(f.fullPath("sub/c.txt"), dir_ + "/two/sub/c.txt");
  EXPECT_EQ(f.fullPath("folder.png"), dir_ + "/two/folder.png") << "a directory is not the file";
  EXPECT_EQ(f.fullPath("missing.txt"), "");
  EXPECT_EQ(f.fullPath(""), "");
  EXPECT_EQ(f.fullPath(dir_ + "/two/a.txt"), dir_ + "/two/a.txt") << "absolute paths as they are";
  // An absolute path skips the search but must still exist.
  EXPECT_EQ(f.fullPath(dir_ + "/nope.txt"), "");
  EXPECT_TRUE(f.exists("a.txt"));
  EXPECT_FALSE(f.exists("missing.txt"));
  std::string text = "stale";
  EXPECT_TRUE(f.readAll("b.txt", text));
  EXPECT_EQ(text, "from one");
  // A failed read clears the output, so text from the previous file cannot be mistaken for this
  // one's.
  EXPECT_FALSE(f.readAll("missing.txt", text));
  EXPECT_EQ(text, "");
  f.setSearchPaths(saved);
}

TEST_F(StoreTest, TheAfterFlushHookHearsEveryFlushThatLandedAndNoOther) {
  writeText(dir_ + "/plainfile", "x");
  int heard = 0;
  Settings s;
  s.setAfterFlush([&] {
    ++heard;
    EXPECT_EQ(reopen(), (Values{{"SoundOn", true}})) << "the file is in place when the hook runs";
  });
  s.open(dir_);
  s.setBool("SoundOn", true);
  EXPECT_TRUE(s.flush());
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(heard, 2);
  s.open(dir_ + "/plainfile");
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(heard, 2) << "a flush that failed is not copied anywhere";
}
