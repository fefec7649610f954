// The driver: the scenario reader, the trace writer, the runner against the game, the
// monkey's invariants, and the reward path across threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include <unistd.h>

#include "driver/Dump.h"
#include "driver/Monkey.h"
#include "driver/Scenario.h"
#include "driver/Session.h"
#include "driver/Trace.h"
#include "engine/Engine.h"
#include "engine/render/gl_Context.h"
#include "game/app/Bridge.h"
#include "game/app/Globals.h"
#include "game/room/LevelScreen.h"
#include "host/desktop/DesktopHost.h"

namespace {

using driver::Command;

// Any folder an earlier call with the same name left behind is wiped, so each call hands out an
// empty one. Two calls with one name in the same process therefore share a path, and the second
// destroys what the first wrote. Give a different name to anything that must survive alongside.
std::string tempDir(const char* name) {
  // One folder per process: test runs of other worktrees share the machine's /tmp.
  auto p = std::filesystem::temp_directory_path() /
           ("pawfolio-driver-test-" + std::string(name) + "-" + std::to_string(::getpid()));
  // The wipe comes before the creation because a process number can come round again. A settings
  // file left by an older run would otherwise be read at the start and change what the tests see.
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string();
}

// Calling this also empties the data folder for that name, so it belongs before the session that
// uses the folder and not while one is still running there. The asset path is a macro that must be
// defined when this is compiled.
driver::Options testOptions(const char* name) {
  driver::Options o;
  o.assets = PAWFOLIO_ASSETS;
  o.dataDir = tempDir(name);
  return o;
}

// ---------------------------------------------------------------- the reader

struct BadLine {
  const char* line;
  // Looked up with find, so the rest of the error may be worded freely. A short part such as "not
  // a time" serves several commands at once.
  const char* message;  // a part of the error
};

// Feeds each line to the parser alone and asks three things: that it is refused, that it is not
// taken for a blank line, and that the error names the reason.
TEST(ScenarioReader, MalformedLinesAreRejectedWithAReason) {
  // Optional leading arguments are told apart by how many there are. "path 1 0 0 5" has four, so
  // it reads as finger 1, time 0 and the single point (0, 5), which is too few points. "path 1 0 0
  // 5 x" has five, so it reads as time 1 and two points, the second of them not a number. A new
  // row must be counted the same way to hit the error it is meant for.
  const BadLine cases[] = {
      {"jump 1 2", "unknown command jump"},
      {"tap 1", "tap takes [FINGER] X Y, not 1 arguments"},
      {"tap 1 2 3 4", "tap takes [FINGER] X Y, not 4 arguments"},
      {"tap 16 2 3", "a finger is 0..15, not 16"},
      {"down -1 2 3", "a finger is 0..15"},
      {"move 1.5 2 3", "a finger is 0..15"},
      {"up 1 2 3 4", "up takes [FINGER] X Y, or [FINGER] alone"},
      {"up x", "a finger is 0..15, not x"},
      {"drag 1 2 3 4 5 6 7", "drag takes [FINGER] X1 Y1 X2 Y2 SECONDS, not 7"},
      {"drag 99 1 2 3 4 5", "a finger is 0..15"},
      {"rub 1 2 3", "rub takes [FINGER] X Y RADIUS SECONDS"},
      {"rub 1 2 0 1", "the radius is above 0"},
      {"rub 1 2 -5 1", "the radius is above 0"},
      {"rub 1 2 5 -1", "not a time"},
      {"rub 20 1 2 5 1", "a finger is 0..15"},
      {"rub-image a.png", "rub-image takes FILE [N] SECONDS"},
      {"rub-image a.png 0 2", "N counts from 1"},
      {"rub-image a.png 1 2 3", "rub-image takes FILE [N] SECONDS"},
      {"rub-image a.png forever", "not a time"},
      {"move-image", "move-image takes FILE [N]"},
      {"path 1 0 0", "two points at least"},
      {"path 1 0 0 5", "two points at least"},
      {"path 1 0 0 5 x", "not a point"},
      {"path -1 0 0 5 5", "not a time"},
      {"path 30 1 0 0 5 5", "a finger is 0..15"},
      {"clock", "clock takes 1 argument"},
      {"clock -5", "whole seconds since 1970"},
      {"clock 1.5", "whole seconds since 1970"},
      {"clock 999999999999999", "whole seconds since 1970"},
      {"tap-image \"a b.png", "no closing quote"},
      {"tap-image \"a b\".png", "a blank must follow the closing quote"},
      {"tap-image \"\"", "an empty file name"},
      {"\"tap\" 1 2", "a command is not quoted"},
      {"tap-image \"a.png\" \"2\"", "N counts from 1"},
      {"expect sound \"a.mp3\" b", "a quoted file name is the whole name"},
      {"expect sound", "needs the sound's file"},
      {"expect sound-stopped", "needs the sound's file"},
      {"expect sound-count a.mp3", "expect sound-count takes FILE N"},
      {"expect sound-count a.mp3 -1", "expect sound-count takes FILE N"},
      {"expect sound-count a.mp3 \"2\"", "expect sound-count takes FILE N"},
      {"expect no-host", "the method's name"},
      {"expect clock soon", "whole seconds since 1970"},
      {"expect node a.png rotation", "rotation takes 1 value"},
      {"expect node a.png tag 1.5", "not a whole number"},
      {"expect node a.png z", "z takes 1 value"},
      {"expect node a.png name", "name takes 1 value"},
      {"expect node a.png name a b", "name takes 1 value"},
      {"expect node a.png percent full", "not a number"},
      {"expect node a.png text", "text takes 1 value"},
      {"expect node a.png text \"a\" b", "a quoted text is the whole text"},
      {"expect node a.png color 1 2", "color takes 3 values"},
      {"expect node a.png color 1 2 256", "not a whole number in 0..255"},
      {"expect node a.png running now", "running takes 0 values"},
      {"expect node a.png 2 count 1", "no N before it"},
      {"expect node a.png count -1", "not a whole number"},
      {"expect node \"\" visible", "an empty file name"},
      {"background now", "background takes 0 arguments"},
      {"foreground 1", "foreground takes 0 arguments"},
      {"pop Bath_View", "pop takes 0 arguments"},
      {"expect pixel 1 2 3 4", "expect pixel takes X Y R G B [TOLERANCE]"},
      {"expect pixel 1 2 3 4 5 6 7", "expect pixel takes X Y R G B [TOLERANCE]"},
      {"expect pixel 1 2 3 4 256", "a colour channel is 0..255, not 256"},
      {"expect pixel 1 2 3 4 5 -1", "the tolerance is 0..255"},
      {"expect pixel x 2 3 4 5", "not a point"},
      {"expect file", "expect file takes NAME [png WxH]"},
      {"expect file a.png png", "expect file takes NAME [png WxH]"},
      {"expect file ../settings.txt", "a file name in the data directory"},
      {"expect file /etc/passwd", "a file name in the data directory"},
      {"expect file ..", "a file name in the data directory"},
      {"expect file a.png jpg 2x2", "only png pictures are checked"},
      {"expect file a.png png 2by2", "not a size WxH"},
      {"tap x 2", "not a point"},
      {"tap nan 2", "not a point"},
      {"tap 1e999 2", "not a point"},
      {"wait -1", "not a time"},
      {"wait 1e9", "not a time"},
      {"wait", "wait takes 1 argument"},
      {"window 1136", "not a size"},
      {"window 0x640", "not a size"},
      {"window 1136x640x2", "not a size"},
      {"start now", "start takes 0 arguments"},
      {"key home", "the only key is back"},
      {"host online 2", "expected 0 or 1"},
      {"host online", "host online takes 0 or 1"},
      {"host reward 1", "host reward takes no argument"},
      {"host gps 1", "unknown answer gps"},
      {"host", "host what? online, icon-loaded, banner-height, reward"},
      {"tap-image", "tap-image takes FILE [N]"},
      {"tap-image a.png 0", "N counts from 1"},
      {"tap-image a.png -1", "N counts from 1"},
      {"down-image a.png 1 2", "down-image takes FILE [N]"},
      {"drag 1 2 3 4", "drag takes [FINGER] X1 Y1 X2 Y2 SECONDS, not 4"},
      {"drag 1 2 3 4 -2", "not a time"},
      {"expect", "expect what? scene, stack, global, setting, sound"},
      {"expect weather sunny", "unknown expectation weather"},
      {"expect scene", "expect scene takes 1 argument"},
      {"expect global SND_CNT", "expect global takes 2 arguments"},
      {"expect setting SoundOn yes", "true or false"},
      {"expect music-volume loud", "not a number"},
      {"expect host", "the method's name"},
      {"expect log", "needs the text"},
      {"expect ended now", "expect ended takes 0 arguments"},
      {"expect node a.png", "expect node FILE"},
      {"expect node a.png 2", "what about the node?"},
      {"expect node a.png spinning", "unknown check spinning"},
      {"expect node a.png at 1", "at takes 2 values"},
      {"expect node a.png opacity", "opacity takes 1 value"},
      {"expect node a.png scale big", "not a number"},
      {"setting SoundOn maybe", "true or false"},
      {"dump", "dump takes 1 argument"},
  };
  for (const BadLine& c : cases) {
    Command cmd;
    // Starts as true so that the check below proves the parser itself set it to false. A parser
    // that left it alone would make a bad line look like a blank one.
    bool empty = true;
    std::string err;
    // The 7 is just some line number to pass in; nothing here reads it back. The numbering is
    // checked on whole scripts further down.
    EXPECT_FALSE(driver::parseLine(c.line, 7, cmd, empty, err)) << c.line;
    EXPECT_FALSE(empty) << c.line;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.line << " -> " << err;
  }
}

TEST(ScenarioReader, ANulByteIsNotPartOfAnyCommand) {
  Command cmd;
  bool empty = true;
  std::string err;
  // The length of 10 is given because a string built from a plain literal stops at the first NUL.
  // It would then hold "tap 1 2", which is a good line, and the test would check nothing.
  EXPECT_FALSE(driver::parseLine(std::string("tap 1 2\0 3", 10), 1, cmd, empty, err));
  EXPECT_EQ(err, "a NUL byte in the line");
}

// One bad line does not stop the reading. The parser goes on to the end, collecting the good
// commands and the errors side by side, and blank lines and comments still count towards the line
// numbers.
TEST(ScenarioReader, EveryBadLineIsReportedWithItsNumber) {
  const std::string text =
      "# a comment\n"
      "start\n"
      "\n"
      "fly away\n"
      "   # indented comment\n"
      "wait 1 # trailing comment\n"
      "tap one two\r\n"
      "expect scene LevelScreen";  // no newline at the end
  std::vector<Command> cmds;
  std::vector<driver::ParseError> errors;
  // The result is false although three commands were filled in. A caller has to look at the result
  // before running the commands, or it would run a script with holes in it.
  EXPECT_FALSE(driver::parseScenario(text, cmds, errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].line, 4);
  EXPECT_EQ(errors[0].message, "unknown command fly");
  EXPECT_EQ(errors[1].line, 7);
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].name(), "start");
  EXPECT_EQ(cmds[0].line, 2);
  EXPECT_EQ(cmds[1].name(), "wait");
  EXPECT_DOUBLE_EQ(cmds[1].value, 1.0);
  EXPECT_EQ(cmds[2].name(), "expect scene");
  EXPECT_EQ(cmds[2].text, "LevelScreen");
  EXPECT_EQ(cmds[2].line, 8);
}

// Checks which field of a command each kind of argument lands in. The runner reads these same
// fields, so a value moved to another field has to be moved there as well.
TEST(ScenarioReader, GoodLinesCarryTheirValues) {
  std::vector<Command> cmds;
  std::vector<driver::ParseError> errors;
  ASSERT_TRUE(driver::parseScenario(
      "window 2160x1080\n"
      "drag 10 20 30.5 -40 0.75\n"
      "tap-image BT_YES.png 3\n"
      "expect node MS_Play.png 2 at 568 -400\n"
      "expect node MS_Play.png opacity 128\n"
      "expect stack LevelScreen Bath_View Washbasin_View\n"
      "expect stack\n"
      "expect host showIconAd 568 413\n"
      "expect log  Key with keycode 6 # released  \n"
      "host banner-height garbage\n"
      "host online 1\n"
      "screenshot shot.png\n",
      cmds, errors));
  ASSERT_EQ(cmds.size(), 12u);
  EXPECT_EQ(cmds[0].size.width, 2160);
  EXPECT_EQ(cmds[0].size.height, 1080);
  EXPECT_EQ(cmds[1].p, eng::Vec2(10, 20));
  EXPECT_EQ(cmds[1].p2, eng::Vec2(30.5f, -40));
  EXPECT_DOUBLE_EQ(cmds[1].value, 0.75);
  // A whole number straight after the file name picks which of the nodes showing that file is
  // meant, counted from 1.
  EXPECT_EQ(cmds[2].n, 3);
  EXPECT_EQ(cmds[3].n, 2);
  EXPECT_EQ(cmds[3].name(), "expect node at");
  EXPECT_EQ(cmds[3].p, eng::Vec2(568, -400));
  // Here 128 follows the word opacity, so it is the value to compare with and not the node's
  // number, which stays at its default of 1.
  EXPECT_EQ(cmds[4].n, 1);
  EXPECT_EQ(cmds[4].name(), "expect node opacity");
  EXPECT_EQ(cmds[5].words, (std::vector<std::string>{"LevelScreen", "Bath_View", "Washbasin_View"}));
  // A bare "expect stack" is a good line and leaves the list of names empty, so it stands for an
  // empty stack and is not an error.
  EXPECT_TRUE(cmds[6].words.empty());
  EXPECT_EQ(cmds[7].words, (std::vector<std::string>{"568", "413"}));
  // A log text is the rest of the line as written.
  EXPECT_EQ(cmds[8].text, "Key with keycode 6 # released");
  // The answer is kept as text and not checked for being a height, so a script can have the host
  // reply with something that is no number.
  EXPECT_EQ(cmds[9].text, "garbage");
  EXPECT_TRUE(cmds[10].flag);
  // The screenshot is the one command here that needs to draw. It stands last in the script, so
  // dropping the last command is enough to turn the answer to false.
  EXPECT_TRUE(driver::needsGL(cmds));
  cmds.pop_back();
  EXPECT_FALSE(driver::needsGL(cmds));
}

// A script is run with a drawing context only when one of its commands calls for it. The decision
// is taken from the parsed commands before anything runs, so a new command that reads pixels must
// be added to needsGL too.
TEST(ScenarioReader, ScriptsThatTakeReadOrCheckAPictureGetAContext) {
  struct Case {
    const char* script;
    bool gl;
  };
  // The rows with "expect file" say true even for a text file: the kind of command decides, not
  // the name of the file. The last row has a picture's name in a node check and the word file in a
  // log text, and neither counts.
  const Case cases[] = {
      {"start\nscreenshot a.png\n", true},
      {"start\nexpect pixel 1 2 3 4 5\n", true},
      // The nail art can only save its picture when it can draw.
      {"start\nexpect file nail_pic.png png 1136x640\n", true},
      {"start\nexpect file settings.txt\n", true},
      {"start\ndump a.json\nexpect node nail_pic.png visible\nexpect log file at\n", false},
  };
  for (const Case& c : cases) {
    std::vector<Command> cmds;
    std::vector<driver::ParseError> errors;
    ASSERT_TRUE(driver::parseScenario(c.script, cmds, errors)) << c.script;
    EXPECT_EQ(driver::needsGL(cmds), c.gl) << c.script;
  }
}

TEST(ScenarioReader, GlobalsWorldPointsAndSoundsWithSpaces) {
  std::vector<Command> cmds;
  std::vector<driver::ParseError> errors;
  ASSERT_TRUE(driver::parseScenario(
      "global STORE_FLOOR 5\n"
      "expect node LS_Dustbin.png world 900 120.5\n"
      "expect sound Mouth Spray.mp3\n",
      cmds, errors));
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].name(), "global");
  EXPECT_EQ(cmds[0].text, "STORE_FLOOR");
  // The value stays a word as typed, because the reader does not know the type of the global; that
  // is settled when the command runs.
  EXPECT_EQ(cmds[0].words, std::vector<std::string>{"5"});
  EXPECT_EQ(cmds[1].name(), "expect node world");
  EXPECT_EQ(cmds[1].p, eng::Vec2(900, 120.5f));
  // Without quotes the sound's name is the rest of the line, blanks included. Commands that may
  // take a number after the file need quotes for such a name.
  EXPECT_EQ(cmds[2].text, "Mouth Spray.mp3");
  // Both commands lack their last value, and both errors are reported, each with its own line.
  EXPECT_FALSE(driver::parseScenario("global STORE_FLOOR\nexpect node a.png world 1\n", cmds, errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].line, 1);
  EXPECT_EQ(errors[1].line, 2);
}

TEST(ScenarioReader, FingersRubsPathsAndTheClock) {
  std::vector<Command> cmds;
  std::vector<driver::ParseError> errors;
  ASSERT_TRUE(driver::parseScenario(
      "tap 10 20\n"
      "down 2 10 20\n"
      "move 15 30 40\n"
      "up 2 30 40\n"
      "up\n"
      "up 3\n"
      "drag 1 0 0 100 50 0.5\n"
      "rub 400 300 25 2\n"
      "rub 1 400 300 25 2\n"
      "rub-image LS_Sofa_Dirt_1.png 1.5\n"
      "rub-image LS_Sofa_Dirt_1.png 2 1.5\n"
      "path 1 0 0 100 0 100 100\n"
      "path 3 0.5 0 0 10 10\n"
      "move-image a.png 2\n"
      "clock 1767225600\n"
      "expect clock 1767225601\n",
      cmds, errors))
      << (errors.empty() ? "" : errors[0].message);
  // The finger is optional and comes first. "tap 10 20" has two arguments and so is finger 0 at
  // (10, 20), while "down 2 10 20" has three and is finger 2 at the same point.
  ASSERT_EQ(cmds.size(), 16u);
  EXPECT_EQ(cmds[0].finger, 0);
  EXPECT_EQ(cmds[0].p, eng::Vec2(10, 20));
  EXPECT_EQ(cmds[1].finger, 2);
  EXPECT_EQ(cmds[1].p, eng::Vec2(10, 20));
  EXPECT_EQ(cmds[2].finger, 15);
  EXPECT_EQ(cmds[2].p, eng::Vec2(30, 40));
  // The flag tells the two forms of up apart. False means the point in p is to be used, true means
  // the finger is lifted where it last was, and then p holds nothing of use.
  EXPECT_FALSE(cmds[3].flag);  // a point given
  EXPECT_TRUE(cmds[4].flag);   // where the finger is
  EXPECT_EQ(cmds[4].finger, 0);
  EXPECT_TRUE(cmds[5].flag);
  EXPECT_EQ(cmds[5].finger, 3);
  EXPECT_EQ(cmds[6].finger, 1);
  EXPECT_EQ(cmds[6].p2, eng::Vec2(100, 50));
  EXPECT_DOUBLE_EQ(cmds[6].value, 0.5);
  EXPECT_EQ(cmds[7].name(), "rub");
  EXPECT_EQ(cmds[7].finger, 0);
  EXPECT_EQ(cmds[7].p, eng::Vec2(400, 300));
  EXPECT_DOUBLE_EQ(cmds[7].radius, 25);
  EXPECT_DOUBLE_EQ(cmds[7].value, 2);
  EXPECT_EQ(cmds[8].finger, 1);
  EXPECT_EQ(cmds[8].p, eng::Vec2(400, 300));
  EXPECT_EQ(cmds[9].name(), "rub-image");
  // With one number after the file, that number is the time and the node is the first. With two,
  // as in the next command, the first is the node's number and the second the time: "2 1.5" gives
  // n 2 and 1.5 seconds.
  EXPECT_EQ(cmds[9].n, 1);
  EXPECT_DOUBLE_EQ(cmds[9].value, 1.5);
  EXPECT_EQ(cmds[10].n, 2);
  EXPECT_DOUBLE_EQ(cmds[10].value, 1.5);
  EXPECT_EQ(cmds[11].name(), "path");
  // Seven arguments are one time and three points, so the finger defaults to 0. The next command
  // has six, which leaves one over after its time and two points, and that one is finger 3.
  EXPECT_EQ(cmds[11].finger, 0);
  EXPECT_DOUBLE_EQ(cmds[11].value, 1);
  EXPECT_EQ(cmds[11].points, (std::vector<eng::Vec2>{{0, 0}, {100, 0}, {100, 100}}));
  EXPECT_EQ(cmds[12].finger, 3);
  EXPECT_DOUBLE_EQ(cmds[12].value, 0.5);
  EXPECT_EQ(cmds[12].points, (std::vector<eng::Vec2>{{0, 0}, {10, 10}}));
  EXPECT_EQ(cmds[13].name(), "move-image");
  EXPECT_EQ(cmds[13].n, 2);
  // Kept as a whole number apart from value. It counts seconds since 1970, and one second has to
  // make a difference in the comparison two lines down.
  EXPECT_EQ(cmds[14].number, 1767225600);
  EXPECT_EQ(cmds[15].name(), "expect clock");
  EXPECT_EQ(cmds[15].number, 1767225601);
}

// Quotes let a name hold blanks, a number sign or nothing at all, and a text keep its outer
// blanks. Unquoted forms still have to read as they would without that feature, so both are mixed
// in one script.
TEST(ScenarioReader, QuotedNamesAndTheNewChecks) {
  std::vector<Command> cmds;
  std::vector<driver::ParseError> errors;
  ASSERT_TRUE(driver::parseScenario(
      "tap-image \"BTV_Use_Tooth brush.png\" 2\n"
      "expect node \"WBV_Soap Use.png\" visible\n"
      "expect node \"a #1.png\" 3 hidden # a comment after it\n"
      "expect sound \"Mouth Spray.mp3\"\n"
      "expect sound-count Cat_Expression_meow*.mp3 2\n"
      "expect sound-count Mouth Spray.mp3 0\n"
      "expect sound-stopped \"Mouth Spray.mp3\"\n"
      "expect no-host showIconAd 1\n"
      "expect node bar rotation -90.5\n"
      "expect node bar tag -1\n"
      "expect node bar name \"OPEN now\"\n"
      "expect node bar z 3\n"
      "expect node bar percent 33.3\n"
      "expect node counter text 1 / 5\n"
      "expect node counter text \"  two  blanks \"\n"
      "expect node counter text \"\"\n"
      "expect node bar color 255 0 12\n"
      "expect node bar running\n"
      "expect node bar 2 idle\n"
      "expect node bar count 0\n"
      "screenshot \"/tmp/a shot.png\"\n",
      cmds, errors))
      << (errors.empty() ? "" : errors[0].message);
  ASSERT_EQ(cmds.size(), 21u);
  EXPECT_EQ(cmds[0].text, "BTV_Use_Tooth brush.png");
  EXPECT_EQ(cmds[0].n, 2);
  EXPECT_EQ(cmds[1].text, "WBV_Soap Use.png");
  // The number sign inside the quotes belongs to the name, while the one after the check starts a
  // comment. The quotes have to be matched before comments are cut off.
  EXPECT_EQ(cmds[2].text, "a #1.png");
  EXPECT_EQ(cmds[2].n, 3);
  EXPECT_EQ(cmds[2].name(), "expect node hidden");
  EXPECT_EQ(cmds[3].text, "Mouth Spray.mp3");
  // The star is stored as it stands. It is matched against the sounds played when the command
  // runs.
  EXPECT_EQ(cmds[4].text, "Cat_Expression_meow*.mp3");
  EXPECT_EQ(cmds[4].number, 2);
  // The last word is the count and what comes before it is the name, so "Mouth Spray.mp3 0" splits
  // into the two-word name and 0 without quotes.
  EXPECT_EQ(cmds[5].text, "Mouth Spray.mp3");
  EXPECT_EQ(cmds[5].number, 0);
  EXPECT_EQ(cmds[6].name(), "expect sound-stopped");
  EXPECT_EQ(cmds[6].text, "Mouth Spray.mp3");
  EXPECT_EQ(cmds[7].name(), "expect no-host");
  EXPECT_EQ(cmds[7].words, std::vector<std::string>{"1"});
  EXPECT_EQ(cmds[8].name(), "expect node rotation");
  EXPECT_DOUBLE_EQ(cmds[8].value, -90.5);
  EXPECT_EQ(cmds[9].number, -1);
  EXPECT_EQ(cmds[10].words, std::vector<std::string>{"OPEN now"});
  EXPECT_EQ(cmds[11].number, 3);
  EXPECT_DOUBLE_EQ(cmds[12].value, 33.3);
  // The whole text is one entry, blanks included, although it was written without quotes as three
  // words.
  EXPECT_EQ(cmds[13].words, std::vector<std::string>{"1 / 5"});
  // Quoted, the text keeps the two blanks at each end and the pair in the middle. Unquoted, outer
  // blanks are trimmed, as the log text in an earlier test shows.
  EXPECT_EQ(cmds[14].words, std::vector<std::string>{"  two  blanks "});
  // An empty text is a fair thing to expect of a label, whereas an empty file name is refused as a
  // bad line.
  EXPECT_EQ(cmds[15].words, std::vector<std::string>{""});
  EXPECT_EQ(cmds[16].ints[0], 255);
  EXPECT_EQ(cmds[16].ints[1], 0);
  EXPECT_EQ(cmds[16].ints[2], 12);
  EXPECT_EQ(cmds[17].name(), "expect node running");
  EXPECT_EQ(cmds[18].name(), "expect node idle");
  EXPECT_EQ(cmds[18].n, 2);
  EXPECT_EQ(cmds[19].name(), "expect node count");
  EXPECT_EQ(cmds[19].number, 0);
  EXPECT_EQ(cmds[20].text, "/tmp/a shot.png");
  // An unquoted name stays one word where it was one word.
  ASSERT_TRUE(driver::parseScenario("tap-image a.png 2\n", cmds, errors));
  // The list held 21 commands from the script above. That a.png is now the first shows that the
  // reader starts its output afresh and does not append.
  EXPECT_EQ(cmds[0].text, "a.png");
  EXPECT_EQ(cmds[0].n, 2);
}

// ---------------------------------------------------------------- scripts of scripts

// Files under one folder, written from (name, text) pairs.
std::string scriptFolder(const char* name, std::initializer_list<std::pair<const char*, std::string>> files) {
  // Takes its folder from tempDir, so two tests must not use the same name while the first still
  // needs its scripts.
  std::string dir = tempDir(name);
  for (const auto& [file, text] : files) {
    std::filesystem::path p = std::filesystem::path(dir) / file;
    // A name such as twins/whole.scn needs its folder made first, since opening a file for writing
    // does not create one.
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next step reads it. Binary mode keeps the line ends exactly as given.
    std::ofstream(p, std::ios::binary) << text;
  }
  return dir;
}

// Reading a file puts the commands of an included script in place of the include line. Each
// command remembers its own file and line, and apart from that the chain of includes that brought
// it in, which failure messages print later.
TEST(ScenarioIncludes, AnIncludedScriptStandsInItsPlaceFoundFromTheIncludingFile) {
  const std::string dir = scriptFolder("include", {
      {"base.scn", "start\nwait 1\nstage loaded\nexpect scene Loading_Screen\n"},
      {"twins/x.fail.scn", "# the base up to its stage, then this\ninclude ../base.scn until loaded\n"
                           "expect scene Bath_View\n"},
      {"twins/whole.scn", "include \"../base.scn\"\ntap 1 2\n"},
      {"twins/deeper.scn", "include whole.scn until nowhere-in-it\n"},
  });
  std::vector<Command> cmds;
  std::vector<driver::ParseError> errors;
  // Set to true beforehand so that the check after the call proves the reader cleared it.
  bool unreadable = true;
  ASSERT_TRUE(driver::readScenarioFile(dir + "/twins/x.fail.scn", cmds, errors, unreadable))
      << (errors.empty() ? "" : errors[0].message);
  EXPECT_FALSE(unreadable);
  std::vector<std::string> names, where, from;
  for (const Command& c : cmds) {
    names.push_back(c.name());
    where.push_back(c.where());
    from.push_back(c.from);
  }
  // The include ends at the stage named loaded. The stage line and the scene check behind it in
  // base.scn are left out, so two commands come from there and the third is the including file's
  // own.
  EXPECT_EQ(names, (std::vector<std::string>{"start", "wait", "expect scene"}));
  EXPECT_EQ(where, (std::vector<std::string>{dir + "/base.scn:1", dir + "/base.scn:2", dir + "/twins/x.fail.scn:3"}));
  EXPECT_EQ(from, (std::vector<std::string>{dir + "/twins/x.fail.scn:2", dir + "/twins/x.fail.scn:2", ""}));
  // Whole, its stage included (it does nothing).
  ASSERT_TRUE(driver::readScenarioFile(dir + "/twins/whole.scn", cmds, errors, unreadable));
  // Five commands: the four lines of base.scn, stage among them, and then the tap. Without "until"
  // nothing is dropped.
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[2].name(), "stage");
  EXPECT_EQ(cmds[4].name(), "tap");
  // A stage counts only in the file the include names.
  EXPECT_FALSE(driver::readScenarioFile(dir + "/twins/deeper.scn", cmds, errors, unreadable));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "include whole.scn until nowhere-in-it: it has no stage nowhere-in-it");
  // Read from text alone, an include has no folder: it fails when run, never reads a file.
  ASSERT_TRUE(driver::parseScenario("include base.scn\n", cmds, errors));
  EXPECT_EQ(cmds[0].name(), "include");
}

// Covers cycles, includes nested too deep, files that cannot be read and bad wording. The error is
// placed at the line at fault, with the chain of including lines behind it, so a writer can find
// both ends.
TEST(ScenarioIncludes, BadIncludesNameTheLineInBothFiles) {
  const std::string dir = scriptFolder("include-bad", {
      {"a.scn", "wait 1\ninclude b.scn\n"},
      {"b.scn", "# b\ninclude a.scn\n"},
      {"self.scn", "include self.scn\n"},
      {"bad.scn", "wait 1\njump\n"},
      {"uses_bad.scn", "start\ninclude bad.scn\n"},
      {"nothing.scn", "include missing.scn\ninclude .\n"},
      {"stages.scn", "stage one\nwait 1\nstage one\n"},
      {"words.scn", "include\ninclude a.scn to one\ninclude a.scn until\ninclude \"\"\n"},
      {"d0.scn", "include d1.scn\n"}, {"d1.scn", "include d2.scn\n"}, {"d2.scn", "include d3.scn\n"},
      {"d3.scn", "include d4.scn\n"}, {"d4.scn", "include d5.scn\n"}, {"d5.scn", "include d6.scn\n"},
      {"d6.scn", "include d7.scn\n"}, {"d7.scn", "include d8.scn\n"}, {"d8.scn", "wait 1\n"},
      {"d1ok.scn", "include d2.scn\n"},
  });
  struct Case {
    const char* file;
    // The whole list is compared, so one error too many or in another order fails as well.
    std::vector<std::string> says;  // every error, as printed but for the folder
  };
  const Case cases[] = {
      {"a.scn", {"b.scn:2: include a.scn: a cycle (a.scn includes b.scn includes a.scn) (included from a.scn:2)"}},
      {"self.scn", {"self.scn:1: include self.scn: a cycle (self.scn includes self.scn)"}},
      {"uses_bad.scn", {"bad.scn:2: unknown command jump (included from uses_bad.scn:2)"}},
      {"nothing.scn",
       {"nothing.scn:1: include missing.scn: cannot read it (it must be a regular file of at most 4194304 bytes)",
        "nothing.scn:2: include .: cannot read it (it must be a regular file of at most 4194304 bytes)"}},
      {"stages.scn", {"stages.scn:3: stage one is already at line 1"}},
      {"words.scn",
       {"words.scn:1: include takes FILE [until STAGE]", "words.scn:2: include FILE until STAGE: not to",
        "words.scn:3: include takes FILE [until STAGE]", "words.scn:4: include: an empty file name"}},
      // Eight files deep at most: d0 .. d7 read, d8 is one too many.
      {"d0.scn",
       {"d7.scn:1: include d8.scn: includes go more than 8 files deep (included from d6.scn:1, d5.scn:1, d4.scn:1, "
        "d3.scn:1, d2.scn:1, d1.scn:1, d0.scn:1)"}},
  };
  for (const Case& c : cases) {
    std::vector<Command> cmds;
    std::vector<driver::ParseError> errors;
    bool unreadable = false;
    EXPECT_FALSE(driver::readScenarioFile(dir + "/" + c.file, cmds, errors, unreadable)) << c.file;
    std::vector<std::string> got;
    for (const driver::ParseError& e : errors) {
      // Built by the same function that prints failures, which makes the expected texts in the
      // table the very lines a user would see.
      std::string line = driver::failureLine(e.file + ":" + std::to_string(e.line), e.from, e.message);
      // The folder's path differs from run to run and may stand in one message several times,
      // since each link of the chain has it. It is cut out until none is left, so the table can
      // hold plain file names.
      for (size_t at; (at = line.find(dir + "/")) != std::string::npos;) line.erase(at, dir.size() + 1);
      got.push_back(line);
    }
    EXPECT_EQ(got, c.says) << c.file;
  }
  std::vector<Command> cmds;
  std::vector<driver::ParseError> errors;
  bool unreadable = false;
  // d1ok.scn and d2.scn to d8.scn are eight files, the most that is allowed. The chain from d0.scn
  // is one longer and is refused at its ninth.
  EXPECT_TRUE(driver::readScenarioFile(dir + "/d1ok.scn", cmds, errors, unreadable));
  // If the script asked for cannot be read at all, the unreadable flag is set and no error is
  // listed, because there is no line to blame. An include that cannot be read is different: it is
  // an error at the line of the include.
  EXPECT_FALSE(driver::readScenarioFile(dir + "/none.scn", cmds, errors, unreadable));
  EXPECT_TRUE(unreadable);
  EXPECT_TRUE(errors.empty());
}

// Scripts may hold huge words or thousands of bad lines, and what is printed has to stay short.
// Cuts are made per word, per whole message and per list of errors, and each one says how much was
// left out.
TEST(ScenarioMessages, LongWordsAndManyBadLinesAreCutShort) {
  // 1 << 20 is 1048576, the byte count the cut message has to report.
  const std::string word(1 << 20, 'A');
  std::string m = driver::clipMessage("expected scene " + word + ", running scene is Loading_Screen");
  EXPECT_EQ(m, "expected scene " + std::string(driver::kMaxWordEcho, 'A') + "\u2026(1048576 bytes), running scene is "
               "Loading_Screen");
  EXPECT_EQ(driver::clipMessage("short words stay, as they are."), "short words stay, as they are.");
  // Not in the middle of a character; many short words are cut as a whole.
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xc3\xa9";
  // The accented letter takes two bytes, so 100 of them are 200. The expected part takes the first
  // kMaxWordEcho bytes, which ends on a whole letter as long as that limit is even; with an odd
  // limit this expectation would have to change.
  EXPECT_EQ(driver::clipMessage(accents), accents.substr(0, driver::kMaxWordEcho) + "\u2026(200 bytes)");
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "ab ";
  // No word here is long, so only the limit on the whole message applies to these 300000 bytes.
  // The extra 40 leave room for the note that says something was cut.
  EXPECT_LE(driver::clipMessage(many).size(), driver::kMaxMessageBytes + 40);

  // A failure cuts what it echoes of its command, blanks and all, and leaves the rest whole.
  Command log;
  bool empty = false;
  std::string error;
  ASSERT_TRUE(driver::parseLine("expect log " + std::string(300, 'a') + " and more " + std::string(90, '/'), 1, log,
                                empty, error));
  const std::string dir = "/" + std::string(120, 'd');
  // The log text is 300 + 10 + 90 = 400 bytes and is cut after 80 although it has blanks in it.
  // The folder's name is also long but was not part of the command, so it stays whole for the
  // reader to use.
  EXPECT_EQ(driver::clipEchoes("expected a log line with \"" + log.text + "\" since the mark in " + dir, log),
            "expected a log line with \"" + std::string(80, 'a') + "\u2026(400 bytes)\" since the mark in " + dir);

  std::string junk;
  for (int i = 0; i < 100000; ++i) junk += "x\n";
  std::vector<Command> cmds;
  std::vector<driver::ParseError> errors;
  EXPECT_FALSE(driver::parseScenario("start\n" + junk, cmds, errors));
  ASSERT_EQ(errors.size(), driver::kMaxErrorsListed + 1);
  EXPECT_EQ(errors[0].line, 2);
  EXPECT_EQ(errors[19].line, 21);
  EXPECT_EQ(errors[20].line, 22);
  EXPECT_EQ(errors[20].lines, 99980u);
  EXPECT_EQ(errors[20].message, "99980 more bad lines from here on (the first 20 are listed)");
  // Twenty-one bad lines are all listed.
  junk.resize(21 * 2);
  EXPECT_FALSE(driver::parseScenario(junk, cmds, errors));
  // With 21 bad lines the further entry would stand for a single line, so that line's own error is
  // given in its place. The list is equally long either way.
  EXPECT_EQ(errors.size(), 21u);
  EXPECT_EQ(errors[20].message, "unknown command x");
}

// ---------------------------------------------------------------- the trace

TEST(TraceWriter, LinesAreJsonWithTypeAndGameTime) {
  // The fields are kept as ready JSON text without the outer braces. Type and time are put in
  // front when the line is written, so fields must hold neither of the two.
  driver::TraceRecord r{"sound", "\"file\":\"a \\\"b\\\".mp3\",\"loop\":false,\"id\":3", 1.5};
  EXPECT_EQ(r.json(), "{\"type\":\"sound\",\"t\":1.5,\"file\":\"a \\\"b\\\".mp3\",\"loop\":false,\"id\":3}");
  std::string v;
  ASSERT_TRUE(r.field("file", v));
  // Strings come back with their escapes undone. Numbers and booleans come back as the text they
  // were written as, so callers compare text.
  EXPECT_EQ(v, "a \"b\".mp3");
  ASSERT_TRUE(r.field("loop", v));
  EXPECT_EQ(v, "false");
  ASSERT_TRUE(r.field("id", v));
  EXPECT_EQ(v, "3");
  EXPECT_FALSE(r.field("pitch", v));
  driver::TraceRecord bare{"end", "", 2};
  // With no fields the line ends right after the time. A comma there would make it invalid JSON.
  EXPECT_EQ(bare.json(), "{\"type\":\"end\",\"t\":2}");
}

// Writes values with the engine's event and reads them with the driver's parser. The two are
// separate pieces of code, so a change to the escaping in one has to be matched in the other.
TEST(TraceWriter, FieldsReadBackWhatTheEngineWrote) {
  struct Case {
    std::string value;
  };
  // The awkward values are the empty string, characters with a short escape, control characters
  // that have none, and a letter of two bytes that has to pass unchanged.
  const Case cases[] = {{""}, {"plain"}, {"tab\there"}, {"new\nline"}, {"back\\slash"}, {"quote\"d"},
                        {std::string("\x01\x1f", 2)}, {"caf\xc3\xa9"}};
  for (const Case& c : cases) {
    eng::TraceEvent e("log");
    e.str("text", c.value).num("v", 0.05).boolean("b", true);
    std::map<std::string, std::string> m;
    ASSERT_TRUE(driver::parseFields(e.fields(), m)) << e.fields();
    EXPECT_EQ(m["text"], c.value);
    EXPECT_EQ(m["v"], "0.05");
    EXPECT_EQ(m["b"], "true");
  }
  std::map<std::string, std::string> m;
  ASSERT_TRUE(driver::parseFields("\"method\":\"showIconAd\",\"args\":[\"1\",\"2\",3]", m));
  // A list is flattened into one text with blanks between its items, and quoted and bare items
  // look the same afterwards. The arguments of host calls are stored in this form.
  EXPECT_EQ(m["args"], "1 2 3");
  // Each text breaks off or goes wrong at another point: no colon, no value, a key without quotes,
  // an open string, a comma with nothing behind it, an open list, an unknown escape. The reader
  // has to refuse it and not return the half it understood.
  for (const char* bad : {"\"a\"", "\"a\":", "a:1", "\"a\":\"open", "\"a\":1,", "\"a\":[1,", "\"a\":\"\\q\""})
    EXPECT_FALSE(driver::parseFields(bad, m)) << bad;
}

TEST(TraceWriter, FileGetsEveryEventAndMarkLimitsTheView) {
  std::string dir = tempDir("trace");
  std::string path = dir + "/trace.jsonl";
  driver::Trace& t = driver::Trace::instance();
  t.install(true);
  // The trace is one object for the whole process, so records of earlier tests may still be in it.
  t.clear();
  ASSERT_TRUE(t.openFile(path));
  t.setTime(0.25);
  eng::TraceEvent("sound").str("file", "a.mp3");
  // The first event was a temporary and is already recorded here, so it falls before the mark. The
  // file does not care about the mark and gets it all the same.
  t.mark();
  t.setTime(0.5);
  eng::TraceEvent("sound").str("file", "b.mp3");
  eng::logf("hello %d", 42);
  // Closed before it is read back below, so that no line is still sitting in a buffer.
  t.closeFile();
  t.uninstall();
  std::vector<driver::TraceRecord> since = t.sinceMark();
  ASSERT_EQ(since.size(), 2u);
  EXPECT_EQ(since[0].fields, "\"file\":\"b.mp3\"");
  EXPECT_EQ(since[1].type, "log");
  std::string text;
  ASSERT_TRUE(since[1].field("text", text));
  EXPECT_EQ(text, "hello 42");
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Three lines in the file against two records since the mark: the mark narrows what checks look
  // at and takes nothing out of the file.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"type\":\"sound\",\"t\":0.25,\"file\":\"a.mp3\"}");
  EXPECT_EQ(lines[2], "{\"type\":\"log\",\"t\":0.5,\"text\":\"hello 42\"}");
  t.clear();
}

TEST(TraceWriter, ALimitKeepsTheLastRecordsAndTheMark) {
  driver::Trace& t = driver::Trace::instance();
  t.clear();
  // With a limit, old records are dropped from the front, and the mark has to move back by as many
  // places to go on pointing at the same event.
  t.setLimit(10);
  for (int i = 0; i < 15; ++i) t.record("n", "\"i\":" + std::to_string(i));
  t.mark();
  for (int i = 15; i < 30; ++i) t.record("n", "\"i\":" + std::to_string(i));
  // The bound is twice the limit, so the trace may grow past 10 for a while and does not have to
  // be cut at each record.
  EXPECT_LE(t.size(), 20u);
  std::vector<std::string> tail = t.tail(2);
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_NE(tail[1].find("\"i\":29"), std::string::npos);
  // The mark moved with the dropped records: what came after it is still all there or cut
  // from the front, never mixed with what came before it.
  for (const driver::TraceRecord& r : t.sinceMark()) {
    std::string v;
    ASSERT_TRUE(r.field("i", v));
    EXPECT_GE(std::stoi(v), 15);
  }
  // Put back because the trace is shared. A limit of 10 left behind would cut the records that
  // later tests look for.
  t.setLimit(0);
  t.clear();
}

// An event gets the game time of the frame it happens in, not the time at which that frame's work
// ends. Both an event inside a frame and one from another thread are checked.
TEST(TraceWriter, AnEventInsideAFrameCarriesThatFramesTime) {
  driver::Session s(testOptions("trace-clock"));
  ASSERT_TRUE(s.start());
  eng::Scene* scene = eng::Director::instance().runningScene();
  ASSERT_NE(scene, nullptr);
  double firedAt = -1;
  // The callback writes to a local variable by reference. It fires during the half second waited
  // below, while that variable is still alive.
  scene->scheduleOnce(
      [&] {
        firedAt = eng::Director::instance().time();
        eng::TraceEvent("probe");
      },
      0.25f, "probe");
  s.wait(0.5);
  // A reward thread has no frame of its own: it gets the time of the last finished frame.
  double lastFrame = eng::Director::instance().time();
  // Joined at once, so the event is recorded while no frame is running and the time to expect is
  // plainly that of the last one.
  std::thread([] { eng::TraceEvent("other"); }).join();
  int seen = 0;
  for (const driver::TraceRecord& r : driver::Trace::instance().all()) {
    if (r.type == "probe") {
      ++seen;
      EXPECT_NEAR(r.t, firedAt, 1e-6);
      EXPECT_GE(r.t, 0.25);
    }
    if (r.type == "other") {
      ++seen;
      EXPECT_NEAR(r.t, lastFrame, 1e-6);
    }
  }
  // Both events have to turn up exactly once. Without the count, a trace that lost them would
  // pass, since the checks in the loop would simply not run.
  EXPECT_EQ(seen, 2);
}

// ---------------------------------------------------------------- the runner on the game

class RunnerTest : public ::testing::Test {
 protected:
  // Runs a piece of script and returns how many of its commands failed. It does not stop at the
  // first failure, and errors gets one entry per failure with the line number inside this text.
  // Tests call it many times on one session, each time going on from where the game stands.
  int runText(driver::Session& s, const std::string& text, std::string& errors) {
    std::vector<Command> cmds;
    std::vector<driver::ParseError> perr;
    EXPECT_TRUE(driver::parseScenario(text, cmds, perr));
    // One runner a session, as one script has: it knows which fingers are down.
    if (!runner_ || runnerFor_ != &s) {
      // A new session gets a new runner, because fingers held down in the old game mean nothing in
      // the new one.
      runner_ = std::make_unique<driver::ScenarioRunner>(s, "inline.scn");
      runnerFor_ = &s;
    }
    int failed = 0;
    errors.clear();
    for (const Command& c : cmds) {
      std::string f;
      if (!runner_->execute(c, f)) {
        ++failed;
        errors += std::to_string(c.line) + ": " + f + "\n";
      }
    }
    return failed;
  }
  // Outlives the session, which is a local of the test body while this belongs to the fixture.
  // Nothing may be run through it once the body has ended.
  std::unique_ptr<driver::ScenarioRunner> runner_;
  // Compared only, to notice a change of session; it is not used to reach the session.
  driver::Session* runnerFor_ = nullptr;
};

TEST_F(RunnerTest, ExpectationsHoldAndFailOnTheRealStart) {
  driver::Session s(testOptions("runner"));
  std::string errors;
  // Two checks are looser than they look. The global is 1, yet 1.0009 passes while 1.002 fails in
  // the table below, so numbers are compared with a small tolerance. The host was called with four
  // arguments and two are given, so the ones given are matched from the front.
  EXPECT_EQ(runText(s,
                    "start\n"
                    "expect scene Loading_Screen\n"
                    "expect global Selected_Level 1\n"
                    "expect global Max_ScaleX 1.0009\n"
                    "expect setting SoundOn true\n"
                    "expect music-volume 0.05\n"
                    "expect host showIconAd 0 0\n",
                    errors),
            0)
      << errors;
  // Each wrong one fails, with what was found.
  struct Case {
    const char* line;
    const char* says;
  };
  // Each line fails for one reason and leaves the game as it was, so the order hardly matters. The
  // text says what was found in place of what was expected, because that is what a script's writer
  // needs to see.
  const Case wrong[] = {
      {"expect scene MainScreen", "running scene is Loading_Screen"},
      {"expect stack LevelScreen", "stack is Loading_Screen"},
      {"expect global Max_ScaleX 1.002", "it is 1"},
      {"expect global First_Time_Enter false", "it is true"},
      {"expect global NoSuchThing 1", "no shared global is named NoSuchThing"},
      {"expect setting SoundOn false", "the settings file has true"},
      {"expect setting Replace_Time true", "no such key"},
      {"expect music-volume 0", "it is 0.05"},
      {"expect effects-volume 0.001", "it is 1"},
      {"expect host showIconAd 1", "calls: showIconAd(0 0 0 0)"},
      {"expect host vibrate", "expected host call vibrate"},
      {"expect ended", "expected the application to have ended"},
      {"expect node NoSuch.png visible", "no node 1 shows NoSuch.png"},
      {"expect node MS_Play.png 2 visible", "nodes showing it: 1"},
      {"expect node MS_Play.png at 568 -399", "is at 568 -400"},
      {"expect node LD_Loading_1.png visible", "is hidden"},
      {"tap-image LD_Loading_1.png", "no visible node 1 shows LD_Loading_1.png"},
      {"window 800x600", "before start"},
      {"start", "already started"},
      {"start-scene Nowhere_View", "unknown scene Nowhere_View (known:"},
  };
  for (const Case& c : wrong) {
    EXPECT_EQ(runText(s, c.line, errors), 1) << c.line;
    EXPECT_NE(errors.find(c.says), std::string::npos) << c.line << " -> " << errors;
  }
  // Sounds and host calls only count after the last mark.
  EXPECT_EQ(runText(s, "mark\nexpect host showIconAd\n", errors), 1);
}

// The check on a setting reads the file and not the values in memory, since the file is what the
// next start of the game will find. A value that is set but not yet written is reported as such,
// apart from a wrong one.
TEST_F(RunnerTest, SettingNotFlushedIsNamed) {
  driver::Session s(testOptions("runner-flush"));
  std::string errors;
  ASSERT_EQ(runText(s, "start\n", errors), 0) << errors;
  eng::Settings::instance().setBool("Replace_Time", true);  // in memory only
  EXPECT_EQ(runText(s, "expect setting Replace_Time true\n", errors), 1);
  EXPECT_NE(errors.find("not flushed"), std::string::npos) << errors;
  eng::Settings::instance().flush();
  EXPECT_EQ(runText(s, "expect setting Replace_Time true\n", errors), 0) << errors;
}

// The path exists but is no file. Reading it has to end in an ordinary failed check that says
// there is no settings file, and must not throw.
TEST_F(RunnerTest, ASettingsFileThatIsAFolderReadsAsNoFile) {
  driver::Session s(testOptions("runner-settings-folder"));
  std::string errors;
  ASSERT_EQ(runText(s, "start\n", errors), 0) << errors;
  const std::string path = eng::Settings::instance().path();
  std::filesystem::remove(path);
  std::filesystem::create_directories(path + "/inner");
  EXPECT_EQ(runText(s, "expect setting SoundOn true\n", errors), 1);
  EXPECT_NE(errors.find("no settings file"), std::string::npos) << errors;
  std::filesystem::remove_all(path);
}

TEST_F(RunnerTest, PresetSettingsAreWhatAnEarlierRunLeft) {
  driver::Session s(testOptions("runner-preset"));
  std::string errors;
  // Settings written before start are in place when the game first reads them. With the sound off
  // the effects volume is 0.001 and not 0, while the music's is really 0.
  EXPECT_EQ(runText(s,
                    "setting First_Time true\nsetting MusicOn false\nsetting SoundOn false\nstart\n"
                    "expect music-volume 0\nexpect effects-volume 0.001\nexpect setting MusicOn false\n",
                    errors),
            0)
      << errors;
  // Once the game has read its settings, a preset would come too late to be what an earlier run
  // left, so it is refused.
  EXPECT_EQ(runText(s, "setting MusicOn true\n", errors), 1);
  EXPECT_NE(errors.find("before start"), std::string::npos);
}

TEST_F(RunnerTest, TapsAndDragsTakeOneFrameAnEvent) {
  driver::Session s(testOptions("runner-frames"));
  std::string errors;
  ASSERT_EQ(runText(s, "start\n", errors), 0);
  auto frames = [] { return eng::Director::instance().frames(); };
  unsigned long f0 = frames();
  ASSERT_EQ(runText(s, "tap 10 10\n", errors), 0);
  // The touch goes down and up within a single frame. A drag is different and spends a frame on
  // each of its two ends.
  EXPECT_EQ(frames() - f0, 1u);
  f0 = frames();
  ASSERT_EQ(runText(s, "drag 10 10 100 10 0.5\n", errors), 0);
  EXPECT_EQ(frames() - f0, 32u);  // down, 30 moves, up
  f0 = frames();
  ASSERT_EQ(runText(s, "wait 0.5\nwait 0.01\n", errors), 0);
  // Half a second is 30 frames at 60 a second. The 0.01 is less than one frame and still takes
  // one, so a short wait moves the game on.
  EXPECT_EQ(frames() - f0, 31u);
}

TEST_F(RunnerTest, StartSceneBuildsOverAFreshRoom) {
  driver::Session s(testOptions("runner-scene"));
  std::string errors;
  // An activity is put on top of a room, as in play, so the stack has two entries. Asking for the
  // room itself gives one, and the activity from the first call is gone: each start-scene begins a
  // new game.
  EXPECT_EQ(runText(s, "start-scene Editing\nwait 2\nexpect stack LevelScreen Editing\n", errors), 0) << errors;
  EXPECT_EQ(runText(s, "start-scene LevelScreen\nexpect stack LevelScreen\n", errors), 0) << errors;
}

TEST_F(RunnerTest, SoundsHostCallsAndLogsCountOnlyAfterTheLastMark) {
  driver::Session s(testOptions("runner-mark"));
  std::string errors;
  ASSERT_EQ(runText(s, "start\nwait 3.5\ntap-image MS_Play.png\n", errors), 0) << errors;
  // Written by the test and not by the game. It goes into the same trace, so the log check can
  // find it.
  eng::logf("before the mark %d", 1);
  const char* seen = "expect sound Tap_Button.mp3\nexpect host showIconAd 0 0 0 0\nexpect log before the mark 1\n";
  EXPECT_EQ(runText(s, seen, errors), 0) << errors;
  EXPECT_EQ(runText(s, "expect no-sound Tap_Button.mp3\n", errors), 1);
  EXPECT_NE(errors.find("but it played"), std::string::npos) << errors;
  // Two marks: only the last one counts, and everything before it is out of view.
  EXPECT_EQ(runText(s, "mark\nwait 0.01\nmark\n", errors), 0) << errors;
  // The same three checks that passed before the mark now fail one by one, hence 3.
  EXPECT_EQ(runText(s, seen, errors), 3) << errors;
  EXPECT_EQ(runText(s, "expect no-sound Tap_Button.mp3\n", errors), 0) << errors;
  eng::logf("after the mark");
  EXPECT_EQ(runText(s, "expect log after the mark\nexpect log before\n", errors), 1) << errors;
  EXPECT_NE(errors.find("2: expected a log line with \"before\""), std::string::npos) << errors;
}

// Taps count the visible nodes only, since a hidden one cannot be touched, while checks count the
// hidden ones too so that a script can ask about them. The same file name and number can thus mean
// two different nodes.
TEST_F(RunnerTest, ImageTapsCountVisibleNodesAndNodeChecksCountAll) {
  driver::Session s(testOptions("runner-images"));
  std::string errors;
  ASSERT_EQ(runText(s, "start\n", errors), 0) << errors;
  eng::Scene* scene = eng::Director::instance().runningScene();
  ASSERT_NE(scene, nullptr);
  // In drawing order: a hidden one, one under a hidden parent, then two that are shown.
  auto hidden = eng::Sprite::create("probe.png");
  // Hidden itself, while the second sprite is hidden through its parent. Both must be skipped by
  // the tap commands.
  hidden->setVisible(false);
  auto parent = eng::Node::create();
  parent->setVisible(false);
  auto underHidden = eng::Sprite::create("probe.png");
  auto shown = eng::Sprite::create("probe.png");
  auto last = eng::Sprite::create("probe.png");
  // An anchor in the middle makes each sprite's position the centre of its box, which is the point
  // the image commands aim at. The expected touches can then be read off the positions below.
  for (eng::Sprite* sp : {hidden.get(), underHidden.get(), shown.get(), last.get()}) {
    sp->setContentSize({40, 20});
    sp->setAnchor({0.5f, 0.5f});
  }
  shown->setPosition(300, 200);
  last->setPosition(700, 100);
  scene->addChild(hidden.get(), 1000);
  parent->addChild(underHidden.get());
  scene->addChild(parent.get(), 1001);
  scene->addChild(shown.get(), 1002);
  scene->addChild(last.get(), 1003);
  std::vector<eng::Vec2> downs;
  auto l = eng::TouchListener::create();
  // Accepts a touch wherever it lands and keeps the point. The script's down-image leaves its
  // finger on the screen, which is why an up follows it there.
  l->onBegan = [&](eng::Touch& t) {
    downs.push_back(t.location);
    return true;
  };
  l->setSwallow(true);
  eng::Director::instance().events().add(l.get(), last.get());
  EXPECT_EQ(runText(s,
                    "expect node probe.png 1 hidden\n"
                    "expect node probe.png 2 hidden\n"
                    "expect node probe.png 3 visible\n"
                    "expect node probe.png 3 at 300 200\n"
                    "expect node probe.png 4 at 700 100\n"
                    "tap-image probe.png\n"
                    "down-image probe.png 2\n"
                    "up 700 100\n",
                    errors),
            0)
      << errors;
  // The first visible one is the third in the tree, the second visible one the fourth.
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0], eng::Vec2(300, 200));
  EXPECT_EQ(downs[1], eng::Vec2(700, 100));
  EXPECT_EQ(runText(s, "tap-image probe.png 3\n", errors), 1);
  EXPECT_NE(errors.find("(visible: 2)"), std::string::npos) << errors;
  EXPECT_EQ(runText(s, "expect node probe.png 5 hidden\n", errors), 1);
  EXPECT_NE(errors.find("nodes showing it: 4"), std::string::npos) << errors;
}

// A probe sprite on top of the running scene, with a listener that records every touch.
struct TouchLog {
  // Listens to the touches the game really receives, so tests can count and place what a script
  // command sent. The callbacks keep a pointer to this object: it must not be moved after attach,
  // and no touch may be sent once it is gone.
  struct Event {
    char phase;  // d, m, u, c
    int id;
    eng::Vec2 at;
  };
  // In the order of arrival. Tests empty it between commands, so that counts and positions refer
  // to the last command alone.
  std::vector<Event> events;
  eng::RefPtr<eng::TouchListener> listener;
  // In front of everything, claiming and swallowing every touch, each finger on its own.
  void attach(eng::Node* n) {
    listener = eng::TouchListener::create();
    listener->setSwallow(true);
    listener->onBegan = [this](eng::Touch& t) {
      events.push_back({'d', t.id, t.location});
      return true;
    };
    listener->onMoved = [this](eng::Touch& t) { events.push_back({'m', t.id, t.location}); };
    listener->onEnded = [this](eng::Touch& t) { events.push_back({'u', t.id, t.location}); };
    listener->onCancelled = [this](eng::Touch& t) { events.push_back({'c', t.id, t.location}); };
    eng::Director::instance().events().add(listener.get(), n);
  }
  size_t count(char phase, int id) const {
    size_t n = 0;
    // Each match adds 1, since the comparison turns into 0 or 1 when it is added.
    for (const Event& e : events) n += e.phase == phase && e.id == id;
    return n;
  }
};

// The scene holds the sprite, and the pointer returned is good as long as the scene keeps it. The
// high default z puts the probe over the room's own nodes, which matters for a listener that has
// to come first.
eng::Sprite* addProbe(const char* file, eng::Vec2 at, eng::Size size, int z = 5000) {
  eng::Scene* scene = eng::Director::instance().runningScene();
  auto sp = eng::Sprite::create(file);
  sp->setContentSize(size);
  sp->setAnchor({0.5f, 0.5f});
  sp->setPosition(at);
  scene->addChild(sp.get(), z);
  return sp.get();
}

TEST_F(RunnerTest, FingersAreTheirOwnTouches) {
  driver::Session s(testOptions("runner-fingers"));
  std::string errors;
  ASSERT_EQ(runText(s, "start-scene LevelScreen\nwait 4\n", errors), 0) << errors;
  TouchLog log;
  // Centred on a 1136 x 640 screen at that very size, so it covers the whole of it.
  log.attach(addProbe("probe.png", {568, 320}, {1136, 640}));
  ASSERT_EQ(runText(s,
                    "down 100 100\n"
                    "down 2 500 300\n"
                    "move 2 510 300\n"
                    "move 120 100\n"
                    "up 2\n"
                    "tap 3 50 50\n"
                    "drag 4 0 0 60 0 0.05\n"
                    "up\n",
                    errors),
            0)
      << errors;
  EXPECT_EQ(log.count('d', 0), 1u);
  EXPECT_EQ(log.count('m', 0), 1u);
  EXPECT_EQ(log.count('u', 0), 1u);
  EXPECT_EQ(log.count('d', 2), 1u);
  EXPECT_EQ(log.count('m', 2), 1u);
  EXPECT_EQ(log.count('u', 2), 1u);
  EXPECT_EQ(log.count('d', 3), 1u);
  EXPECT_EQ(log.count('u', 3), 1u);
  EXPECT_EQ(log.count('d', 4), 1u);
  // 0.05 seconds are three frames, and each frame of a drag sends one move.
  EXPECT_EQ(log.count('m', 4), 3u);
  EXPECT_EQ(log.count('u', 4), 1u);
  // A bare up lifts the finger where its last move left it.
  for (const TouchLog::Event& e : log.events) {
    if (e.phase == 'u' && e.id == 2) {
      EXPECT_EQ(e.at, eng::Vec2(510, 300));
    }
    if (e.phase == 'u' && e.id == 0) {
      EXPECT_EQ(e.at, eng::Vec2(120, 100));
    }
  }
  // A finger that is not down cannot be lifted where it is.
  EXPECT_EQ(runText(s, "up 2\n", errors), 1);
  EXPECT_NE(errors.find("finger 2 is not down"), std::string::npos) << errors;
}

TEST_F(RunnerTest, RubsAndPathsMoveEveryFrameWithoutLifting) {
  driver::Session s(testOptions("runner-rub"));
  std::string errors;
  ASSERT_EQ(runText(s, "start-scene LevelScreen\nwait 4\n", errors), 0) << errors;
  TouchLog log;
  log.attach(addProbe("probe.png", {568, 320}, {1136, 640}));
  addProbe("target.png", {300, 200}, {100, 60}, 5001);
  auto frames = [] { return eng::Director::instance().frames(); };
  unsigned long f0 = frames();
  // Not down yet: the rub puts the finger down on the circle, then a move every frame.
  ASSERT_EQ(runText(s, "rub 400 300 25 1\n", errors), 0) << errors;
  // One frame for the finger going down and 60 for the moves of one second.
  EXPECT_EQ(frames() - f0, 61u);
  EXPECT_EQ(log.count('d', 0), 1u);
  EXPECT_EQ(log.count('m', 0), 60u);
  EXPECT_EQ(log.count('u', 0), 0u);
  float minD = 1e9f, maxD = 0;
  std::set<std::pair<int, int>> spots;
  for (const TouchLog::Event& e : log.events) {
    eng::Vec2 d = e.at - eng::Vec2(400, 300);
    float r = std::sqrt(d.x * d.x + d.y * d.y);
    minD = std::min(minD, r);
    maxD = std::max(maxD, r);
    spots.insert({int(std::lround(e.at.x)), int(std::lround(e.at.y))});
  }
  EXPECT_NEAR(minD, 25, 0.01);
  EXPECT_NEAR(maxD, 25, 0.01);
  // The two distance checks would also hold for a finger jumping between two points of the circle.
  // Counting different spots, rounded to whole points, rules that out.
  EXPECT_GE(spots.size(), 25u);  // it goes round, not back and forth on one spot
  // Already down: the same finger goes on rubbing, the node's centre this time.
  log.events.clear();
  ASSERT_EQ(runText(s, "rub-image target.png 0.5\n", errors), 0) << errors;
  EXPECT_EQ(log.count('d', 0), 0u);
  // Half a second is 30 moves. The finger was already down elsewhere, so one more move brings it
  // onto the new circle where a fresh finger would have gone down.
  EXPECT_EQ(log.count('m', 0), 31u);
  for (const TouchLog::Event& e : log.events) {
    eng::Vec2 d = e.at - eng::Vec2(300, 200);
    // The target is 100 by 60, and a quarter of 60 is 15.
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 15, 0.01);  // a quarter of the smaller side
  }
  // A path through three points at an even speed, then still down.
  log.events.clear();
  ASSERT_EQ(runText(s, "path 0.5 0 0 100 0 100 200\n", errors), 0) << errors;
  // One move to the start of the path and 30 for the half second. Had the finger been up, the
  // first of these would have been its down, as with finger 1 further on.
  ASSERT_EQ(log.count('m', 0), 31u);
  EXPECT_EQ(log.events.front().at, eng::Vec2(0, 0));
  EXPECT_EQ(log.events.back().at, eng::Vec2(100, 200));
  EXPECT_NEAR(log.events[10].at.x, 100, 0.01);  // 300 points in 30 steps: the corner at step 10
  EXPECT_NEAR(log.events[10].at.y, 0, 0.01);
  // The path is 100 + 200 = 300 points long, so each of the 30 steps covers 10. Step 20 is 200
  // points along: 100 across to the corner and 100 up.
  EXPECT_NEAR(log.events[20].at.x, 100, 0.01);
  EXPECT_NEAR(log.events[20].at.y, 100, 0.01);
  // The finger is up when move-image runs, and that does not count as a failure.
  ASSERT_EQ(runText(s, "up\nmove-image target.png\n", errors), 0) << errors;
  EXPECT_EQ(log.count('u', 0), 1u);
  // A path for a finger that is up starts with its down; a second finger keeps its own.
  log.events.clear();
  ASSERT_EQ(runText(s, "path 1 0.1 10 10 20 20\nup 1\n", errors), 0) << errors;
  EXPECT_EQ(log.count('d', 1), 1u);
  // Six moves for 0.1 seconds, after the down that stood in for the first point.
  EXPECT_EQ(log.count('m', 1), 6u);
  EXPECT_EQ(log.count('u', 1), 1u);
  EXPECT_EQ(log.count('d', 0), 0u);
  EXPECT_EQ(runText(s, "rub-image nothing.png 1\n", errors), 1);
  EXPECT_NE(errors.find("no visible node 1 shows nothing.png"), std::string::npos) << errors;
}

TEST_F(RunnerTest, NodeChecksReadWhatTheNodeHolds) {
  driver::Session s(testOptions("runner-nodes"));
  std::string errors;
  ASSERT_EQ(runText(s, "start-scene LevelScreen\nwait 4\n", errors), 0) << errors;
  eng::Scene* scene = eng::Director::instance().runningScene();
  eng::Sprite* a = addProbe("probe.png", {100, 100}, {10, 10});
  a->setRotation(-90.25f);
  a->setTag(7);
  a->setName("OPEN");
  a->setColor({255, 0, 12});
  // Hidden, so it does not add to the count of 1 below, yet it can be reached as number 2 in the
  // check of its colour.
  addProbe("probe.png", {200, 100}, {10, 10})->setVisible(false);
  auto label = eng::Label::create("1 / 5", "MyriadPro-Regular.otf", 30);
  label->setName("Counter");
  scene->addChild(label.get(), 9);
  auto bar = eng::ProgressBar::create("bar.png");
  bar->setPercentage(33.3f);
  scene->addChild(bar.get(), 3);
  auto fx = eng::ParticleSystem::create("probe_fx.plist");
  fx->setName("Burst");
  scene->addChild(fx.get(), 4);
  auto mover = eng::Node::create();
  mover->setName("Mover");
  scene->addChild(mover.get());
  mover->runAction(eng::act::moveBy(10, eng::Vec2(5, 0)).get());
  // The turn of -90.25 passes as -90, and the bar's 33.3 passes as 33.305, because those values
  // are compared with a tolerance. The label and the plain node show no file and are found by
  // name, and the particle system can be found either way.
  EXPECT_EQ(runText(s,
                    "expect node probe.png rotation -90\n"
                    "expect node probe.png tag 7\n"
                    "expect node probe.png name OPEN\n"
                    "expect node probe.png z 5000\n"
                    "expect node probe.png color 255 0 12\n"
                    "expect node probe.png idle\n"
                    "expect node probe.png count 1\n"
                    "expect node probe.png 2 color 255 255 255\n"
                    "expect node Counter text 1 / 5\n"
                    "expect node \"Counter\" text \"1 / 5\"\n"
                    "expect node Counter z 9\n"
                    "expect node bar.png percent 33.305\n"
                    "expect node probe_fx.plist z 4\n"
                    "expect node Burst z 4\n"
                    "expect node Mover running\n"
                    "expect node nothing.png count 0\n",
                    errors),
            0)
      << errors;
  struct Case {
    const char* line;
    const char* says;
  };
  // Each message gives what the node holds, then what was asked for. Checks that suit one kind of
  // node, such as text or percent, name the kind they met in place of reporting a wrong value.
  const Case wrong[] = {
      {"expect node probe.png rotation -91", "is turned -90.25 degrees, expected -91"},
      {"expect node probe.png tag -1", "has tag 7, expected -1"},
      {"expect node probe.png name CLOSE", "is named \"OPEN\", expected \"CLOSE\""},
      {"expect node probe.png z 1", "has z 5000, expected 1"},
      {"expect node probe.png color 255 0 13", "has colour 255 0 12, expected 255 0 13"},
      {"expect node probe.png running", "runs no action, expected running"},
      {"expect node Mover idle", "runs 1 action(s), expected idle"},
      {"expect node probe.png count 2", "1 visible nodes show probe.png, expected 2"},
      {"expect node Counter text 2 / 5", "says \"1 / 5\", expected \"2 / 5\""},
      {"expect node probe.png text 1 / 5", "is a Sprite, not a label"},
      {"expect node bar.png percent 33.4", "is at 33.3 percent, expected 33.4"},
      {"expect node Counter percent 0", "is a Label, not a progress bar"},
      {"expect node Nobody visible", "no node 1 shows Nobody"},
  };
  for (const Case& c : wrong) {
    EXPECT_EQ(runText(s, c.line, errors), 1) << c.line;
    EXPECT_NE(errors.find(c.says), std::string::npos) << c.line << " -> " << errors;
  }
  // A node is found by its name only when no node shows a file of that name.
  a->setName("probe.png");
  EXPECT_EQ(runText(s, "expect node probe.png count 1\n", errors), 0) << errors;
  mover->stopAllActions();
}

// Covers what scripts may ask about sounds and host calls since the mark: played, played so many
// times, stopped, and not called. The sounds are started on the engine's audio directly, so the
// counts do not depend on what the room plays.
TEST_F(RunnerTest, SoundStopsCountsWildcardsAndMissingHostCalls) {
  driver::Session s(testOptions("runner-sounds"));
  std::string errors;
  ASSERT_EQ(runText(s, "start-scene LevelScreen\nwait 4\n", errors), 0) << errors;
  eng::Audio& audio = eng::Audio::instance();
  // Looped and started before the mark. Its stop comes after the mark, and the stop alone is what
  // sound-stopped looks for.
  unsigned before = audio.playEffect("Loop_Before.mp3", true);
  ASSERT_EQ(runText(s, "mark\n", errors), 0);
  audio.playEffect("Cat_Expression_meow3.mp3");
  audio.playEffect("Cat_Expression_meow1.mp3");
  unsigned spray = audio.playEffect("Mouth Spray.mp3", true);
  audio.playEffect("Loop_Other.mp3", true);
  audio.stopEffect(before);  // started before the mark, stopped after it
  audio.stopEffect(spray);
  BridgeClass::Vibrate(50);
  // The last line passes although the device did vibrate: the call was for 50, and with arguments
  // given only a call that matches them counts.
  EXPECT_EQ(runText(s,
                    "expect sound Cat_Expression_meow*.mp3\n"
                    "expect sound-count Cat_Expression_meow*.mp3 2\n"
                    "expect sound-count Cat_Expression_meow1.mp3 1\n"
                    "expect sound-count Cat_Expression_hitt*.mp3 0\n"
                    "expect no-sound Cat_Expression_hitt*.mp3\n"
                    "expect sound *Spray*\n"
                    "expect sound-stopped Mouth Spray.mp3\n"
                    "expect sound-stopped \"Mouth Spray.mp3\"\n"
                    "expect sound-stopped Loop_Before.mp3\n"
                    "expect no-host showIconAd\n"
                    "expect no-host vibrate 60\n",
                    errors),
            0)
      << errors;
  struct Case {
    const char* line;
    const char* says;
  };
  // The second row has an empty text, which marks a line that must pass. The question mark is no
  // wildcard, so the pattern matches none of the sounds played. The one-shot in the fifth row did
  // play but nobody stopped it, so it does not count as stopped.
  const Case wrong[] = {
      {"expect sound-count Cat_Expression_meow*.mp3 3", "it played 2 times"},
      {"expect no-sound Cat_Expression_meow?.mp3", ""},
      {"expect sound Cat_Expression_meow2.mp3", "expected sound Cat_Expression_meow2.mp3"},
      {"expect sound-stopped Loop_Other.mp3", "to be stopped since the mark"},
      {"expect sound-stopped Cat_Expression_meow1.mp3", "to be stopped since the mark"},
      {"expect no-host vibrate", "but there was vibrate(50)"},
      {"expect no-host vibrate 50", "but there was vibrate(50)"},
  };
  for (const Case& c : wrong) {
    // An empty text asks for no failures, any other for one. The search below then finds the empty
    // text in whatever the errors hold, so that row needs no case of its own.
    EXPECT_EQ(runText(s, c.line, errors), c.says[0] ? 1 : 0) << c.line;
    EXPECT_NE(errors.find(c.says), std::string::npos) << c.line << " -> " << errors;
  }
  // Stopping every effect stops the looped ones still going, not a one-shot or one stopped before.
  ASSERT_EQ(runText(s, "mark\n", errors), 0);
  audio.stopAllEffects();
  EXPECT_EQ(runText(s, "expect sound-stopped Loop_Other.mp3\n", errors), 0) << errors;
  EXPECT_EQ(runText(s, "expect sound-stopped Mouth Spray.mp3\n", errors), 1);
  EXPECT_EQ(runText(s, "expect sound-stopped Cat_Expression_meow1.mp3\n", errors), 1);
}

// The centre of a node may lie outside the window of its scroll view, where no finger could reach
// it. The commands therefore cut the node's box to that window and aim at the middle of what is
// left.
TEST_F(RunnerTest, ImageCommandsAimAtWhatAClippingScrollViewShows) {
  driver::Session s(testOptions("runner-clip"));
  std::string errors;
  ASSERT_EQ(runText(s, "start-scene LevelScreen\nwait 4\n", errors), 0) << errors;
  eng::Scene* scene = eng::Director::instance().runningScene();
  auto view = eng::ScrollView::create();
  view->setViewSize({200, 100});
  view->setPosition(100, 100);  // shows 100..300 x 100..200
  view->setInnerSize({1000, 100});
  scene->addChild(view.get(), 6000);
  // Positions are inside the scrolled container. With the view at (100, 100) and nothing scrolled
  // yet, 100 is added to both to get the point on the screen.
  auto add = [&](const char* file, eng::Vec2 at, eng::Size size) {
    auto sp = eng::Sprite::create(file);
    sp->setContentSize(size);
    sp->setAnchor({0.5f, 0.5f});
    sp->setPosition(at);
    view->innerContainer()->addChild(sp.get());
    return sp.get();
  };
  add("half.png", {200, 50}, {100, 40});      // 250..350 x 130..170: the left half shows
  add("inside.png", {100, 50}, {40, 40});     // 180..220: all of it
  add("gone.png", {600, 50}, {40, 40});       // far to the right: none of it
  add("dot.plist", {150, 50}, {0, 0});        // a point inside
  TouchLog log;
  log.attach(addProbe("probe.png", {568, 320}, {1136, 640}, 7000));
  ASSERT_EQ(runText(s, "tap-image half.png\ntap-image inside.png\ndown-image dot.plist\nup\n", errors), 0) << errors;
  // Three downs and three ups, one after the other, so the downs stand at the even places.
  ASSERT_EQ(log.events.size(), 6u);
  // Of 250..350 the window shows 250..300, and the middle of that is 275 where the node's own
  // centre is 300.
  EXPECT_EQ(log.events[0].at, eng::Vec2(275, 150));  // the middle of the part in view
  EXPECT_EQ(log.events[2].at, eng::Vec2(200, 150));
  EXPECT_EQ(log.events[4].at, eng::Vec2(250, 150));
  EXPECT_EQ(runText(s, "tap-image gone.png\n", errors), 1);
  EXPECT_NE(errors.find("gone.png is out of sight: the scroll view around it (100 100 to 300 200) shows none of it"),
            std::string::npos)
      << errors;
  // Each of the three commands fails on its own account, and none of them puts a finger down.
  EXPECT_EQ(runText(s, "rub-image gone.png 1\nmove-image gone.png\ndown-image gone.png\n", errors), 3);
  // Scrolled into view it can be tapped; a view that does not clip lets everything through.
  view->innerContainer()->setPosition(-450, 0);
  log.events.clear();
  EXPECT_EQ(runText(s, "tap-image gone.png\n", errors), 0) << errors;
  ASSERT_FALSE(log.events.empty());
  // 600 scrolled by -450 is 150 in the view, and 250 on the screen.
  EXPECT_EQ(log.events[0].at, eng::Vec2(250, 150));
  view->innerContainer()->setPosition(0, 0);
  view->setClippingEnabled(false);
  log.events.clear();
  EXPECT_EQ(runText(s, "tap-image gone.png\n", errors), 0) << errors;
  ASSERT_FALSE(log.events.empty());
  // Scrolled back, the node is at 600 + 100 = 700 again, outside the view's box, but nothing is
  // cut off any more.
  EXPECT_EQ(log.events[0].at, eng::Vec2(700, 150));
}

TEST_F(RunnerTest, TheAppsLifeAndAnActivitysPop) {
  driver::Session s(testOptions("runner-life"));
  std::string errors;
  EXPECT_EQ(runText(s, "background\n", errors), 1);
  EXPECT_NE(errors.find("has not started"), std::string::npos) << errors;
  ASSERT_EQ(runText(s, "start-scene Editing\nwait 2\nexpect stack LevelScreen Editing\n", errors), 0) << errors;
  EXPECT_EQ(runText(s, "foreground\n", errors), 1);
  EXPECT_NE(errors.find("is not in the background"), std::string::npos) << errors;
  const double t0 = eng::Director::instance().time();
  ASSERT_EQ(runText(s, "down 1 300 300\nbackground\nwait 3\n", errors), 0) << errors;
  EXPECT_TRUE(s.inBackground());
  // The one frame is the one the down took. The three seconds waited in the background add nothing
  // to the game's time.
  EXPECT_NEAR(eng::Director::instance().time(), t0 + 1.0 / 60, 1e-6);  // nothing runs while away
  EXPECT_EQ(runText(s, "background\n", errors), 1);
  EXPECT_NE(errors.find("in the background already"), std::string::npos) << errors;
  // The finger's touch ended with the cancel: it is not down any more.
  EXPECT_EQ(runText(s, "foreground\nup 1\n", errors), 1);
  EXPECT_NE(errors.find("finger 1 is not down"), std::string::npos) << errors;
  EXPECT_FALSE(s.inBackground());
  ASSERT_EQ(runText(s, "pop\nexpect stack LevelScreen\nexpect scene LevelScreen\n", errors), 0) << errors;
  // The room is the last scene on the stack. Popping it would leave nothing to show, so the
  // command refuses and says what the stack is.
  EXPECT_EQ(runText(s, "pop\n", errors), 1);
  EXPECT_NE(errors.find("nothing to go back to: the stack is LevelScreen"), std::string::npos) << errors;
}

TEST_F(RunnerTest, FilesInTheDataDirectoryAndTheirPictureSize) {
  driver::Options o = testOptions("runner-file");
  driver::Session s(o);
  std::string errors;
  ASSERT_EQ(runText(s, "start\n", errors), 0) << errors;
  // Three by two pixels with four bytes each make the 24 bytes of the buffer.
  ASSERT_TRUE(eng::gl::savePng(o.dataDir + "/pic.png", std::vector<uint8_t>(3 * 2 * 4, 200), 3, 2));
  std::ofstream(o.dataDir + "/fake.png") << "not a picture at all";
  {
    std::ifstream in(o.dataDir + "/pic.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first 12 bytes are the 8 of the PNG signature and the 4 that give the length of the
    // first chunk. The file thus begins as a picture but has no header to read, which is reported
    // differently from a file that is no picture.
    std::ofstream(o.dataDir + "/cut.png", std::ios::binary) << png.substr(0, 12);
  }
  {
    // A picture whose pixels do not pack small, cut in its image data as a full disk leaves it:
    // the header still says 64x64.
    std::vector<uint8_t> noise(64 * 64 * 4);
    // The start of a fixed row of shuffled numbers, so the picture is the same in each run. It
    // must not be 0, because the shifts below would then give nothing but zeros.
    uint32_t x = 2463534242u;
    for (uint8_t& b : noise) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b = uint8_t(x);
    }
    ASSERT_TRUE(eng::gl::savePng(o.dataDir + "/whole.png", noise, 64, 64));
    std::ifstream in(o.dataDir + "/whole.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure the noise really stayed large. In a small file, half the bytes might not reach
    // into the image data, and the cut would test something else.
    ASSERT_GT(png.size(), 4000u);
    std::ofstream(o.dataDir + "/half.png", std::ios::binary) << png.substr(0, png.size() / 2);
    // A PNG ends with a closing chunk of exactly 12 bytes: 4 for its length, 4 for its type, no
    // data and 4 for the checksum. The pixels are complete here, and still the picture must not
    // count as whole.
    std::ofstream(o.dataDir + "/noend.png", std::ios::binary) << png.substr(0, png.size() - 12);
  }
  std::filesystem::create_directories(o.dataDir + "/folder");
  // Without a size, only the presence of the file is checked, so even the half picture passes on
  // the last line. Giving png and a size asks for a full decode.
  EXPECT_EQ(runText(s,
                    "expect file settings.txt\nexpect file pic.png\nexpect file pic.png png 3x2\n"
                    "expect file whole.png png 64x64\nexpect file half.png\n",
                    errors),
            0)
      << errors;
  struct Case {
    const char* line;
    const char* says;
  };
  // The folder is refused as if it were not there, since only a real file counts.
  const Case wrong[] = {
      {"expect file nail_pic.png", "no file nail_pic.png in the data directory"},
      {"expect file folder", "no file folder"},
      {"expect file pic.png png 2x3", "pic.png is 3x2, expected 2x3"},
      {"expect file fake.png png 3x2", "fake.png is not a PNG picture"},
      {"expect file settings.txt png 1x1", "settings.txt is not a PNG picture"},
      {"expect file cut.png png 3x2", "cut.png is a PNG whose header does not read"},
      {"expect file half.png png 64x64", "half.png is a PNG of 64x64 by its header that does not decode whole"},
      {"expect file noend.png png 64x64", "noend.png is a PNG of 64x64 by its header that does not decode whole"},
  };
  for (const Case& c : wrong) {
    EXPECT_EQ(runText(s, c.line, errors), 1) << c.line;
    EXPECT_NE(errors.find(c.says), std::string::npos) << c.line << " -> " << errors;
  }
}

TEST_F(RunnerTest, AFailureInAnIncludedScriptNamesBothLines) {
  const std::string dir = scriptFolder("runner-include", {
      {"base.scn", "start\nexpect scene MainScreen\nstage started\nwait 0.5\n"},
      {"top.scn", "include base.scn until started\nexpect scene Loading_Screen\nexpect scene " +
                      std::string(5000, 'B') + "\n"},
  });
  driver::Options o = testOptions("runner-include-data");
  driver::Session s(o);
  testing::internal::CaptureStderr();
  // The result is 1 although two checks failed: it tells failure from success, and the count is in
  // the last line printed. The run goes on after the failure in base.scn, which is how the one in
  // top.scn comes to be reported too.
  EXPECT_EQ(driver::runScenarioFile(dir + "/top.scn", s), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, dir + "/base.scn:2: expected scene MainScreen, running scene is Loading_Screen (stack: "
                       "Loading_Screen) (included from " + dir + "/top.scn:1)\n" +
                       dir + "/top.scn:3: expected scene " + std::string(driver::kMaxWordEcho, 'B') +
                       "\u2026(5000 bytes), running scene is Loading_Screen (stack: Loading_Screen)\n" +
                       dir + "/top.scn: 2 failed\n");
}

TEST_F(RunnerTest, TheClockIsPinnedAndAdvancesWithGameTime) {
  driver::Options o = testOptions("runner-clock");
  o.epoch = 1000;
  driver::Session s(o);
  std::string errors;
  EXPECT_TRUE(eng::wallClockPinned());
  // The clock gives whole seconds, rounded down. After 0.95 seconds it still reads 1000, and the
  // last 0.05 completes the second.
  EXPECT_EQ(runText(s, "expect clock 1000\nstart\nwait 0.95\nexpect clock 1000\nwait 0.05\nexpect clock 1001\n", errors),
            0)
      << errors;
  // Setting the clock starts a new count from that moment, so the second already played does not
  // show in the sum: two more seconds give exactly two more.
  EXPECT_EQ(runText(s, "clock 1767225600\nexpect clock 1767225600\nwait 2\nexpect clock 1767225602\n", errors), 0)
      << errors;
  EXPECT_EQ(runText(s, "expect clock 1767225600\n", errors), 1);
  EXPECT_NE(errors.find("it reads 1767225602"), std::string::npos) << errors;
  // Time stands still in the background, as the game's own time does.
  s.enterBackground();
  // 120 frames would be two seconds in the foreground.
  s.frames(120);
  s.enterForeground();
  EXPECT_EQ(eng::wallClockSeconds(), 1767225602);
  // A fresh start goes back to the run's epoch.
  s.resetWorld();
  // The time set by the script is forgotten along with the rest of the game, so scripts run one
  // after another each begin at the same moment.
  EXPECT_EQ(eng::wallClockSeconds(), 1000);
}

TEST(Dump, DrawingOrderAndWorldBoxes) {
  // The director is shared by the process and may still hold an earlier test's scene and window
  // size. It is reset and given the design size again before anything is measured.
  eng::Director::instance().reset();
  eng::Director::instance().setDesignResolution(game::kDesignSize);
  eng::Director::instance().setWindowSize(game::kDesignSize);
  auto root = eng::Node::create();
  auto a = eng::Sprite::create();
  auto b = eng::Sprite::create();
  auto c = eng::Sprite::create();
  a->setZOrder(1);
  b->setZOrder(-1);
  root->addChild(a.get());
  root->addChild(b.get());
  root->addChild(c.get());
  std::vector<eng::Node*> order;
  // Children with a negative z come before their parent, the others after it, by z. So b at -1
  // comes first, then the root, then c at 0 and a at 1, although they were added as a, b, c.
  driver::drawingOrder(root.get(), order);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], b.get());
  EXPECT_EQ(order[1], root.get());
  EXPECT_EQ(order[2], c.get());
  EXPECT_EQ(order[3], a.get());
  c->setContentSize({100, 50});
  c->setAnchor({0.5f, 0.5f});
  c->setPosition(200, 100);
  c->setScale(2);
  root->setPosition(10, 0);
  eng::Rect box = driver::worldBox(c.get());
  // At scale 2 the 100 by 50 sprite is 200 by 100. Its centre is at 200 plus the root's 10, so it
  // runs from 110 to 310 across and from 50 to 150 upwards.
  EXPECT_FLOAT_EQ(box.minX(), 110);
  EXPECT_FLOAT_EQ(box.minY(), 50);
  EXPECT_FLOAT_EQ(box.size.width, 200);
  std::string json = driver::dumpNode(root.get());
  EXPECT_NE(json.find("\"worldBox\":[110,50,200,100]"), std::string::npos) << json;
  // Place 1 is right after the opening brace: the class comes first in a node's dump.
  EXPECT_EQ(json.find("\"class\":\"Node\""), 1u);
}

// ---------------------------------------------------------------- the monkey's invariants

TEST(MonkeyInvariants, SceneStackShapes) {
  struct Case {
    std::vector<std::string> stack;
    bool ok;
  };
  // The rows spell out the shapes allowed. Activities lie on the room, and the room is at the
  // bottom. Two activities may lie on each other only as the washbasin over the bath. A loading
  // screen may sit between the room and an activity while one is on its way.
  const Case cases[] = {
      {{}, true},
      {{"Loading_Screen"}, true},
      {{"LevelScreen"}, true},
      {{"LevelScreen", "Loading_Screen"}, true},
      {{"LevelScreen", "Bath_View"}, true},
      {{"LevelScreen", "Bath_View", "Washbasin_View"}, true},
      {{"LevelScreen", "Loading_Screen", "Bath_View"}, true},
      {{"LevelScreen", "Bath_View", "Dentist_View"}, false},
      {{"LevelScreen", "LevelScreen"}, false},
      {{"LevelScreen", "Washbasin_View", "Washbasin_View"}, false},
      {{"LevelScreen", "Dentist_View", "Washbasin_View"}, false},
      {{"MainScreen", "LevelScreen", "Bath_View"}, false},
  };
  for (const Case& c : cases) {
    std::string err = driver::Monkey::checkStack(c.stack);
    EXPECT_EQ(err.empty(), c.ok) << err;
  }
}

TEST(MonkeyInvariants, InputOffForMoreThanFifteenSecondsBreaks) {
  struct Step {
    bool on;
    double t;
    bool breaks;
  };
  // Off from 1.0; still fine at 16.0 (exactly 15 s); broken just after. Switching it back on
  // starts the count again.
  const Step steps[] = {{true, 0.0, false}, {false, 1.0, false}, {false, 16.0, false}, {true, 16.01, false},
                        {false, 20.0, false}, {false, 35.0, false}, {false, 35.02, true}};
  // One clock is fed the steps in order and remembers when input went off. Each step thus depends
  // on those before it, and the times must not run backwards.
  driver::InputOffClock clock;
  for (const Step& s : steps) {
    std::string err = clock.update(s.on, s.t);
    EXPECT_EQ(!err.empty(), s.breaks) << "t=" << s.t << " " << err;
    if (s.breaks) {
      // The time named is the start of the present stretch, not the first time input went off at
      // 1.0, which shows that switching it on cleared the old one.
      EXPECT_NE(err.find("since t=20.000"), std::string::npos) << err;
    }
  }
}

TEST(MonkeyInvariants, GlobalsOutOfRangeAreNamed) {
  game::resetGlobals();
  EXPECT_EQ(driver::Monkey::checkGlobals(), "");
  struct Case {
    // Points at the game's own variable, so a row changes the live value that the check reads.
    int* global;
    int value;
    const char* says;
  };
  const Case cases[] = {
      {&SOFA_DIRT2, -15, "SOFA_DIRT2 = -15, outside 0..255"}, {&SOFA_DIRT1, 256, "SOFA_DIRT1 = 256"},
      {&STORE_FLOOR, 0, "STORE_FLOOR = 0, outside 1..8"},     {&STORE_WASHBASIN, 9, "STORE_WASHBASIN = 9"},
      {&SND_CNT, 6, "SND_CNT = 6, outside 0..5"},
      {&STORE_DRESSUP3, -1, "STORE_DRESSUP3 = -1, outside 0..8"}, {&STORE_MAKEUP5, 9, "STORE_MAKEUP5 = 9"},
      {&STORE_CACK1, 0, "STORE_CACK1 = 0, outside 1..4"},         {&STORE_CACK4, 5, "STORE_CACK4 = 5"},
  };
  for (const Case& c : cases) {
    // Reset for each row, so the value set next is the only one out of range and the message
    // cannot come from an earlier row.
    game::resetGlobals();
    *c.global = c.value;
    EXPECT_NE(driver::Monkey::checkGlobals().find(c.says), std::string::npos) << c.says;
  }
  // The globals belong to the whole process. The last row's bad value would otherwise still be
  // there for the next test.
  game::resetGlobals();
}

TEST(MonkeyInvariants, SettingsFileMustParse) {
  std::string dir = tempDir("settings-check");
  std::string path = dir + "/settings.txt";
  EXPECT_EQ(driver::Monkey::checkSettingsFile(path), "");  // absent is fine
  {
    std::ofstream(path) << eng::Settings::serialize({{"SoundOn", true}});
  }
  EXPECT_EQ(driver::Monkey::checkSettingsFile(path), "");
  std::string good = eng::Settings::serialize({{"SoundOn", true}, {"MusicOn", false}});
  {
    // Keeps three characters from the equals sign on, which leaves "=fa" at the end: a line broken
    // in the middle of its value, as an interrupted write would leave it.
    std::ofstream(path) << good.substr(0, good.find("=false") + 3);  // torn inside a line
  }
  EXPECT_NE(driver::Monkey::checkSettingsFile(path).find("does not parse"), std::string::npos);
  // A folder in the file's place is what the game reads as no settings: no throw, no abort.
  std::filesystem::remove(path);
  std::filesystem::create_directories(path + "/inner");
  EXPECT_EQ(driver::Monkey::checkSettingsFile(path), "");
}

// What the monkey checks at the end of every event (every finger up) and after the room comes
// back: each check holds in a settled room and names what a held touch, a carried cat, a toy
// away from home or a cat off the screen leaves wrong.
TEST(MonkeyInvariants, TheRoomAndTheTouchesWithEveryFingerUp) {
  driver::Session s(testOptions("monkey-room"));
  std::string failure;
  ASSERT_TRUE(s.startScene("LevelScreen", failure)) << failure;
  // Four seconds at 60 frames each, so the room's opening is over before the checks ask for a
  // settled room.
  s.frames(60 * 4);
  eng::Scene* scene = eng::Director::instance().runningScene();
  LevelScreen* room = nullptr;
  for (const auto& c : scene->children())
    if (auto* r = dynamic_cast<LevelScreen*>(c.get())) room = r;
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(driver::Monkey::checkTouchesEnded(), "");
  // The second argument asks for more: the cat must be on the screen too, as it has to be right
  // after a return to the room. The last two checks of this test show the difference.
  EXPECT_EQ(driver::Monkey::checkRoom(scene, true), "");
  eng::EventDispatcher& ev = eng::Director::instance().events();

  // A finger on the cat: its touch is held and the cat carried until it lifts.
  ev.touchDown(0, {931, 102});
  ev.touchMove(0, {900, 200});
  s.frame();
  EXPECT_NE(driver::Monkey::checkTouchesEnded().find("still held"), std::string::npos);
  EXPECT_NE(driver::Monkey::checkRoom(scene, false).find("carried"), std::string::npos);
  ev.touchUp(0, {900, 200});
  // A carried cat does not settle in the frame the finger lifts. These 40 frames, two thirds of a
  // second, give the room time to come to rest.
  s.frames(40);
  EXPECT_EQ(driver::Monkey::checkTouchesEnded(), "");
  EXPECT_EQ(driver::Monkey::checkRoom(scene, true), "");

  // A finger on the wall: the view drags while it is down.
  ev.touchDown(0, {600, 620});
  ev.touchMove(0, {500, 620});
  EXPECT_NE(driver::Monkey::checkRoom(scene, false).find("drags"), std::string::npos);
  ev.touchUp(0, {500, 620});
  s.frames(40);
  EXPECT_EQ(driver::Monkey::checkRoom(scene, false), "");

  // A toy left where no hand holds it.
  const std::vector<eng::Node*> found = driver::nodesShowing(room, "LS_Fire_Extinguisher.png", false);
  ASSERT_EQ(found.size(), 1u);
  eng::Node* extinguisher = found[0];
  const eng::Vec2 home = extinguisher->position();
  extinguisher->setPosition(home + eng::Vec2(10, 0));
  EXPECT_NE(driver::Monkey::checkRoom(scene, false).find("fire extinguisher"), std::string::npos);
  // Put back, so that the next checks speak of the cat and the view alone.
  extinguisher->setPosition(home);

  // Scrolled away from the cat: fine in play, wrong right after a return.
  eng::ScrollView* view = nullptr;
  for (const auto& c : room->children())
    if (auto* v = dynamic_cast<eng::ScrollView*>(c.get())) view = v;
  ASSERT_NE(view, nullptr);
  view->jumpToRight();
  EXPECT_EQ(driver::Monkey::checkRoom(scene, false), "");
  EXPECT_NE(driver::Monkey::checkRoom(scene, true).find("off the screen"), std::string::npos);
}

TEST(Monkey, ShortRunsHoldFromEveryScene) {
  driver::Options o = testOptions("monkey");
  driver::Session s(o);
  // The ordinary start, plus each scene the session can be started from. A scene added to that
  // list is tried here without a change to the test.
  std::vector<std::string> starts = {"start"};
  for (const std::string& n : driver::Session::sceneNames()) starts.push_back(n);
  for (const std::string& from : starts) {
    driver::Monkey m(s, 5);
    std::string failure;
    EXPECT_TRUE(m.run(from, 150, failure)) << from << ": " << failure;
    // The full number shows that the run did not end early and still call itself a success.
    EXPECT_EQ(m.eventsSent(), 150);
    EXPECT_FALSE(m.lastEvents().empty());
  }
}

// A failure can be replayed from its seed only if the seed decides all that is sent. Both runs
// share one session, so the second also shows that a run begins anew and is not swayed by the one
// before.
TEST(Monkey, TheSameSeedSendsTheSameEvents) {
  driver::Session s(testOptions("monkey-seed"));
  std::vector<std::string> first, second;
  for (auto* out : {&first, &second}) {
    driver::Monkey m(s, 99);
    std::string failure;
    ASSERT_TRUE(m.run("LevelScreen", 120, failure)) << failure;
    *out = m.lastEvents();
  }
  EXPECT_EQ(first, second);
}

// Every line of the trace, the clock's draws and the seeded picks included, from each start.
// The room logs each wish it draws, so the logged draws replay with the trace, and so must
// what is on the screen (a shuffle, a hidden spot) every 25 events.
TEST(Monkey, ASeedRunTwiceGivesTheSameTrace) {
  std::vector<std::string> starts = {"start"};
  for (const std::string& n : driver::Session::sceneNames()) starts.push_back(n);
  std::string dir = tempDir("monkey-replay");
  for (const std::string& from : starts) {
    std::vector<std::string> runs[2];
    std::string printed[2];
    std::vector<std::string> screens[2];
    for (int k = 0; k < 2; ++k) {
      // Asked for anew in each round, which empties the data folder. The second run would
      // otherwise start from the settings the first one saved. The traces are kept in a different
      // folder, since they have to outlast this.
      driver::Options o = testOptions("monkey-replay-data");
      o.tracePath = dir + "/" + from + "-" + std::to_string(k) + ".jsonl";
      ::testing::internal::CaptureStdout();
      bool ok = false;
      std::string failure;
      {
        // The session lives only in this inner block. It has ended before the trace file is read
        // and the printed text is taken, so both are complete.
        driver::Session s(o);
        driver::Monkey m(s, 31);
        m.setSettleRewards(true);
        m.setDumpEvery(25);
        ok = m.run(from, 250, failure);
        // Copied out while the monkey still exists; it goes with the block.
        screens[k] = m.dumps();
      }
      std::fflush(stdout);
      printed[k] = ::testing::internal::GetCapturedStdout();
      // Checked only after the capture has been taken back. Leaving the test earlier would keep
      // standard output caught for the tests after it.
      ASSERT_TRUE(ok) << from << ": " << failure;
      std::ifstream in(o.tracePath);
      for (std::string line; std::getline(in, line);) runs[k].push_back(line);
    }
    // Two empty traces would be equal as well, so the comparison is worth something only if there
    // is something in them.
    EXPECT_GT(runs[0].size(), 10u) << from;  // the run did things
    // The sizes must agree before the loop below walks both lists with one index.
    ASSERT_EQ(runs[0].size(), runs[1].size()) << from;
    for (size_t i = 0; i < runs[0].size(); ++i) ASSERT_EQ(runs[0][i], runs[1][i]) << from << ", trace line " << i + 1;
    EXPECT_EQ(printed[0], printed[1]) << from;
    // 250 events with a dump each 25 make 10.
    EXPECT_EQ(screens[0].size(), 10u) << from;
    ASSERT_EQ(screens[0].size(), screens[1].size()) << from;
    for (size_t i = 0; i < screens[0].size(); ++i) {
      const std::string &a = screens[0][i], &b = screens[1][i];
      if (a == b) continue;
      // A dump is large: show where the two first part.
      size_t at = std::mismatch(a.begin(), a.begin() + long(std::min(a.size(), b.size())), b.begin()).first - a.begin();
      // Shows up to 120 bytes before the first difference and as much after it, and begins at 0 if
      // the difference lies closer to the front than that.
      const size_t from0 = at > 120 ? at - 120 : 0;
      FAIL() << from << ", the screen after " << (i + 1) * 25 << " events differs at byte " << at << ":\n  "
             << a.substr(from0, 240) << "\n  " << b.substr(from0, 240);
    }
    if (from == "LevelScreen") {
      // The room was built at least once: nine wishes drawn, each of 1..9 once, in the trace.
      std::vector<int> first;
      for (const std::string& line : runs[0]) {
        auto at = line.find("\"type\":\"log\"");
        auto text = line.find("\"text\":\"");
        // Passes over lines that are no log, and after nine wishes over all the rest, since a room
        // built again later draws another nine.
        if (at == std::string::npos || text == std::string::npos || first.size() == 9) continue;
        // Steps over the eight characters of the key, its colon and the opening quote, to the
        // first character of the text.
        text += 8;
        // A wish is logged as one digit, a blank and nothing more. Asking for the closing quote in
        // the third place keeps out other log lines that happen to start with a digit.
        if (line.size() > text + 2 && line[text] >= '1' && line[text] <= '9' && line[text + 1] == ' ' &&
            line[text + 2] == '"')
          first.push_back(line[text] - '0');
      }
      // The order depends on the seed, so the draws are sorted. Being equal to 1 to 9 then means
      // that none is missing and none came twice.
      std::sort(first.begin(), first.end());
      EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }
  }
}

TEST(Monkey, TheSeedPinsTheWallClock) {
  driver::Session s(testOptions("monkey-clock"));
  std::vector<long long> ends;
  // The pair of sevens checks that the clock repeats, and the eight that it really comes from the
  // seed and is not one fixed time.
  for (uint64_t seed : {7u, 7u, 8u}) {
    driver::Monkey m(s, seed);
    std::string failure;
    ASSERT_TRUE(m.run("LevelScreen", 60, failure)) << failure;
    EXPECT_TRUE(eng::wallClockPinned());
    ends.push_back(eng::wallClockSeconds());
  }
  EXPECT_EQ(ends[0], ends[1]);
  EXPECT_NE(ends[0], ends[2]);
}

// What a failed run prints has to be enough to repeat it: the seed, the number of events and the
// scene it began in, as a command line to copy, and the last things that were sent.
TEST(Monkey, AFailedRunPrintsTheSeedTheReplayAndTheLastEvents) {
  driver::Session s(testOptions("monkey-report"));
  driver::MonkeyPlan plan;
  plan.events = 40;
  plan.seed = 77;
  // A scene name that does not exist fails in a known way at the very start, so the report can be
  // tested without relying on a fault in the game.
  plan.startScene = "Nowhere_View";  // cannot start: the run fails at once
  testing::internal::CaptureStderr();
  int rc = driver::runMonkeyCommand(s, plan);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(rc, 0);
  for (const char* says : {"seed 77", "FAILED from Nowhere_View", "unknown scene Nowhere_View",
                           "replay with: pawfolio --headless --monkey 40 --seed 77 --start-scene Nowhere_View",
                           "last events:", "start-scene Nowhere_View"})
    EXPECT_NE(out.find(says), std::string::npos) << says << " in:\n" << out;
  plan.startScene = "LevelScreen";
  // The same plan with a scene that exists has to succeed and print no failure, which shows that
  // the report above came from the failure itself.
  plan.events = 30;
  testing::internal::CaptureStderr();
  rc = driver::runMonkeyCommand(s, plan);
  out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out.find("FAILED"), std::string::npos) << out;
}

// ---------------------------------------------------------------- the reward path

// The dress-up scenes listen like this: the host's thread only sets the atomic flag.
struct FlagListener : LumivoRewardListener {
  void onRewardAdLoaded() override {}
  void onRewardAdFailedToLoad() override {}
  // Called on the host's thread while frames run on another. It touches nothing but the atomic
  // flag, and the frame loop does the rest when it next looks.
  void onUserEarnedReward() override { Unlock_Item = true; }
};

// A reward is handed over by a second thread setting a flag that the frame loop polls. Repeating
// this 200 times, with both sides writing to the trace, gives the threads many chances to meet at
// an awkward moment.
TEST(RewardPath, RewardsFromTheHostThreadReachTheFramePoll) {
  driver::Session s(testOptions("reward"));
  ASSERT_TRUE(s.start());
  // Lives on the stack and is registered by its address, so it has to be removed again before the
  // test returns.
  FlagListener listener;
  Lumivo::setLumivoRewardListener(&listener);
  host::DesktopHost& host = host::DesktopHost::instance();
  int seen = 0;
  for (int i = 0; i < 200; ++i) {
    // Cleared before the reward is sent. Done afterwards, it could wipe out a reward that had
    // already come in.
    Unlock_Item = false;
    host.deliverRewardFromThread();
    // The frame loop polls while the other thread may still be running, and both trace.
    for (int f = 0; f < 1000 && !Unlock_Item.load(); ++f) {
      s.frame();
      eng::logf("poll %d", f);
      // Gives up the processor, so that the reward thread gets its turn even on a machine with a
      // single core.
      std::this_thread::yield();
    }
    // Waited for before the flag is read, so the reward has been given by then even if the loop
    // ran out of frames first, and no two reward threads overlap from one round to the next.
    host.joinRewardThread();
    // Reads and clears the flag in one step, so one reward is counted once.
    if (Unlock_Item.exchange(false)) ++seen;
  }
  Lumivo::removeLumivoRewardListener();
  EXPECT_EQ(seen, 200);
}

}  // namespace
