// Scenario commands that set up and move the world: the window, what an earlier run left,
// start-up, time, the clock, the keys and the host's entry points, what the host answers, the
// mark, and the dump and screenshot files.
#include "driver/Dump.h"
#include "driver/ScenarioCommands.h"
#include "driver/Session.h"
#include "driver/Trace.h"
#include "engine/Engine.h"
#include "game/app/Globals.h"
#include "host/desktop/DesktopHost.h"

namespace driver {

namespace {

// For rows whose command is complete in its name: any argument fails the line while it is parsed,
// before anything runs.
bool noArguments(Line& l, Command&) { return l.want(0); }

// The same instance that Session resets in resetWorld, so what the host commands set here is
// shared state outside the runner.
host::DesktopHost& theHost() { return host::DesktopHost::instance(); }

bool parseWindow(Line& l, Command& c) {
  if (!l.want(1)) return false;
  // parseSize wants digits on both sides of a lower-case x and 1 to 16384 each way: `640x960`
  // passes, while `640x`, `0x960` and `20000x960` fail the line.
  if (!parseSize(l.at(0), c.size)) return l.fail("window: not a size WxH: " + l.at(0));
  return true;
}

bool parseClock(Line& l, Command& c) {
  if (!l.want(1)) return false;
  // The lower end is 0, so a script cannot pass a negative second; Session reads a negative epoch
  // in its options as no pinned clock.
  if (!toInteger(l.at(0), 0, kMaxEpoch, c.number))
    return l.fail("clock: whole seconds since 1970 (0.." + std::to_string(kMaxEpoch) + "), not " + l.at(0));
  return true;
}

// KEY true|false, NAME VALUE: the name in text, the value as its first word.
bool parseSetting(Line& l, Command& c) {
  // The count is checked before either word is read. Whether the key means anything to the game is
  // not checked here.
  if (!l.want(2)) return false;
  c.text = l.at(0);
  return l.truth(1, c.flag);
}

bool parseGlobal(Line& l, Command& c) {
  if (!l.want(2)) return false;
  c.text = l.at(0);
  // The value stays as text because its type depends on the global, which is looked up only when
  // the line runs; writeGlobal decides then whether the text fits.
  c.words = {l.at(1)};
  return true;
}

bool parseFileName(Line& l, Command& c) { return l.want(1) && l.file(0, c.text); }

bool runSetting(ScenarioRunner& r, const Command& c, std::string& failure) {
  // Session opens the settings in its data folder while it is constructed, so they can be written
  // before start. Once the application runs it may have read the old value, and the preset would
  // no longer stand for an earlier run.
  if (r.session().started()) {
    failure = "setting presets what an earlier run left, so it comes before start";
    return false;
  }
  eng::Settings::instance().setBool(c.text, c.flag);
  // The value has to reach the disk to count as left by an earlier run, so a failed write fails
  // the line. The value set in memory is not taken back.
  if (!eng::Settings::instance().flush()) {
    failure = "cannot write the settings file in " + r.session().dataDir();
    return false;
  }
  return true;
}

bool runGlobal(ScenarioRunner&, const Command& c, std::string& failure) {
  // Allowed before and after start. A later `start-scene` can still overwrite the value:
  // buildScene sets Selected_Level from the scene's row when that row has one, and then runs the
  // row's prepare.
  if (game::writeGlobal(c.text.c_str(), c.words[0])) return true;
  std::string have;
  // The read serves only to tell two failures apart: a name that can be read exists, so the value
  // was at fault; otherwise the name is unknown. The value read is dropped.
  failure = game::readGlobal(c.text.c_str(), have) ? "global " + c.text + " cannot be set to " + c.words[0]
                                                   : "no shared global is named " + c.text;
  return false;
}

bool runStart(ScenarioRunner& r, const Command&, std::string& failure) {
  // Session::start returns true at once when its loop exists, so without this check a second
  // `start` would pass and do nothing. `start-scene` calls Session::start directly and so may
  // follow a `start`.
  if (r.session().started()) {
    failure = "the application has already started";
    return false;
  }
  if (!r.session().start()) {
    failure = "the application's start-up reported failure";
    return false;
  }
  return true;
}

// The host's two entry points.
bool runAway(ScenarioRunner& r, bool away, std::string& failure) {
  Session& s = r.session();
  // Session's enterBackground and enterForeground do nothing without a loop, so a line given too
  // early would pass unnoticed without this check.
  if (!s.started()) {
    failure = "the application has not started";
    return false;
  }
  // Asking for the state the application is in already fails the line: `background` twice in a row
  // stops at the second, and so does a `foreground` with no `background` before it.
  if (s.inBackground() == away) {
    failure = away ? "the application is in the background already" : "the application is not in the background";
    return false;
  }
  if (away) {
    s.enterBackground();
    // Keeps the runner's record of fingers in step with the game. With a stale one, an `up`
    // without a point would find a finger that the game has already cancelled.
    r.forgetFingers();  // the touches in flight end with a cancel
  } else {
    s.enterForeground();
  }
  return true;
}

bool runPop(ScenarioRunner& r, const Command&, std::string& failure) {
  eng::Director& d = eng::Director::instance();
  // The top scene needs one beneath it to return to. With a single scene the line fails, and the
  // message names what is on the stack.
  if (d.sceneStack().size() < 2) {
    failure = "nothing to go back to: the stack is " + stackNames();
    return false;
  }
  d.popScene();
  // One frame, so that the next line sees the stack after the pop has been taken up by the loop.
  r.session().frame();
  return true;
}

bool runKeyBack(ScenarioRunner& r, const Command&, std::string&) {
  eng::Director& d = eng::Director::instance();
  // Down and up go out before the frame, so no frame passes with the key held.
  d.events().keyDown(eng::kKeyBack);
  d.events().keyUp(eng::kKeyBack);
  r.session().frame();
  return true;
}

bool runScreenshot(ScenarioRunner& r, const Command& c, std::string& failure) {
  // Session::screenshot would refuse as well, with a longer text; here the script's mistake in
  // order is named first. Later failures, such as a file that cannot be written, come from
  // screenshotError.
  if (!r.session().started()) {
    failure = "screenshot before start";
    return false;
  }
  if (!r.session().screenshot(c.text)) {
    failure = r.session().screenshotError();
    return false;
  }
  return true;
}

// Each parse only fills the Command, and run reads it later, so the two functions of a row must
// agree on the fields: `text` is a file, a scene, a key or a banner height depending on the row.
// The args are data too: commandWords splits them at spaces, bars and brackets and keeps the
// lower-case words and digits, so `true|false` gives two dictionary words and `WxH` none.
const CommandRow kRows[] = {
    {.name = "window",
     .args = "WxH",
     .help = "the window size for `start` (before `start`)",
     .parse = parseWindow,
     .run = [](ScenarioRunner& r, const Command& c, std::string& failure) {
       // Session::start hands the size to the loop when it creates it, so a later change would not
       // reach the running window.
       if (r.session().started()) {
         failure = "window must come before start";
         return false;
       }
       r.session().setWindow(c.size);
       return true;
     }},
    {.name = "setting",
     .args = "KEY true|false",
     .help = "writes and flushes a setting, as an earlier run would have left it (before `start`)",
     .parse = parseSetting,
     .run = runSetting},
    {.name = "global",
     .args = "NAME VALUE",
     .help = "sets a shared global (a number, or a boolean as `true`/`false`) as an earlier scene of the run "
             "would have left it, e.g. `global STORE_FLOOR 5` before `start-scene LevelScreen`; an unknown name "
             "or a bad value fails the line",
     .parse = parseGlobal,
     .run = runGlobal},
    {.name = "start",
     .args = "",
     .help = "the application's start-up, then one frame (the loading screen is on the stack)",
     .parse = noArguments,
     .run = runStart},
    {.name = "start-scene",
     .args = "NAME",
     .help = "starts if needed, then builds the named scene the way the game reaches it (its row in "
             "`game/scenes/Scene_Registry.cpp`): an activity is pushed over a fresh room with the room's offline "
             "transition (the room sets `Selected_Level` to the activity's code first); the washbasin over a bath "
             "over a room; a scene that replaces another (the cupcake, the jigsaw) over the room with that scene's "
             "`Selected_Level` (and the jigsaw with a `Selected_Puzzle`); `LevelScreen`, `MainScreen` and "
             "`Loading_Screen` run alone",
     .parse = [](Line& l, Command& c) {
       if (!l.want(1)) return false;
       // Any word is accepted here. The name is looked up when the line runs, and an unknown one
       // fails with the list of known scenes.
       c.text = l.at(0);
       return true;
     },
     .run = [](ScenarioRunner& r, const Command& c, std::string& failure) {
       // Builds from the bottom up, with one frame after each scene: for the washbasin the room
       // comes first, then the bath, then the washbasin itself. An earlier `start` is not needed.
       return r.session().startScene(c.text, failure);
     }},
    {.name = "wait",
     .args = "SECONDS",
     .help = "time passes: the whole frames covering it",
     .parse = [](Line& l, Command& c) { return l.want(1) && l.seconds(0, c.value); },
     .run = [](ScenarioRunner& r, const Command& c, std::string&) {
       // Rounds up to whole frames at 60 a second: 0.51 s is 30.6 frames and runs 31. Zero runs
       // none.
       r.session().wait(c.value);
       return true;
     }},
    {.name = "clock",
     .args = "SECONDS",
     .help = "pins the wall clock the game reads (the room's wish draw, the jigsaw's shuffle): it reads this "
             "second (since 1970) now and advances with game time; before or after `start`",
     .parse = parseClock,
     .run = [](ScenarioRunner&, const Command& c, std::string&) {
       // Takes effect at once and needs no loop, which is why the line works on either side of
       // `start`.
       eng::pinWallClock(c.number);
       return true;
     }},
    {.name = "key",
     .args = "back",
     .help = "the back key (engine key code 6), then one frame",
     .parse = [](Line& l, Command&) {
       if (!l.want(1)) return false;
       // fail records the message and gives false, so the whole expression is the result of the
       // parse.
       return l.at(0) == "back" || l.fail("key: the only key is back, not " + l.at(0));
     },
     .run = runKeyBack},
    {.name = "background",
     .args = "",
     .help = "the host's entry point on leaving: the app goes to the background (the frame loop stops, the "
             "touches in flight end with a cancel; a `wait` there lets no game time pass)",
     .parse = noArguments,
     .run = [](ScenarioRunner& r, const Command&, std::string& failure) { return runAway(r, true, failure); }},
    {.name = "foreground",
     .args = "",
     .help = "the host's entry point on coming back from the background",
     .parse = noArguments,
     .run = [](ScenarioRunner& r, const Command&, std::string& failure) { return runAway(r, false, failure); }},
    {.name = "pop",
     .args = "",
     .help = "the activity on top pops as its completion pops it (directly, no transition), then one frame: the "
             "room's return sequence on its own; fails when nothing is under it",
     .parse = noArguments,
     .run = runPop},
    {.name = "host online",
     .args = "0|1",
     .help = "whether the desktop host answers that it is online, from now on",
     .parse = [](Line& l, Command& c) { return (l.count() == 1 || l.fail("host online takes 0 or 1")) && l.bit(0, c.flag); },
     .run = [](ScenarioRunner&, const Command& c, std::string&) {
       // Changes only what the host answers when asked; no frame runs here, so the game notices at
       // its next question.
       theHost().setOnline(c.flag);
       return true;
     }},
    {.name = "host icon-loaded",
     .args = "0|1",
     .help = "whether the desktop host answers that the icon ad is loaded, from now on",
     .parse = [](Line& l, Command& c) {
       return (l.count() == 1 || l.fail("host icon-loaded takes 0 or 1")) && l.bit(0, c.flag);
     },
     .run = [](ScenarioRunner&, const Command& c, std::string&) {
       theHost().setIconLoaded(c.flag);
       return true;
     }},
    {.name = "host banner-height",
     .args = "N",
     .help = "the banner height the desktop host answers from now on (any text, garbage included)",
     .parse = [](Line& l, Command& c) {
       if (l.count() != 1) return l.fail("host banner-height takes one value");
       c.text = l.at(0);  // any text: the host's answer is a string, garbage included
       return true;
     },
     .run = [](ScenarioRunner&, const Command& c, std::string&) {
       theHost().setBannerHeight(c.text);
       return true;
     }},
    {.name = "host reward",
     .args = "",
     .help = "the rewarded-ad callback, delivered from another thread (joined before the next line)",
     .parse = [](Line& l, Command&) { return l.count() == 0 || l.fail("host reward takes no argument"); },
     .run = [](ScenarioRunner&, const Command&, std::string&) {
       // From the host's own thread, as the ad SDK does; joined so the script stays deterministic.
       theHost().deliverRewardFromThread();
       // After the join the callback has been delivered, but no frame has run. Anything the game
       // leaves for its next frame shows only after a `wait` or another line that runs one.
       theHost().joinRewardThread();
       return true;
     }},
    {.name = "mark",
     .args = "",
     .help = "expectations on sounds, host calls and log lines look only after the last mark",
     .parse = noArguments,
     .run = [](ScenarioRunner&, const Command&, std::string&) {
       // Runs no frame, so a sound or host call caused by an earlier line but made in a later
       // frame counts as after the mark.
       Trace::instance().mark();
       return true;
     }},
    {.name = "dump",
     .args = "FILE",
     .help = "the scene stack as JSON: class, image, name, tag, z, position, anchor, size, world box, scale, "
             "rotation, opacity, visible, running actions, children in drawing order",
     .parse = parseFileName,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       // Reads the scene stack and not a picture, so unlike `screenshot` the row carries no
       // kNeedsGL flag.
       if (writeDump(c.text)) return true;
       failure = "cannot write the node dump to " + c.text;
       return false;
     }},
    {.name = "screenshot",
     .args = "FILE",
     .help = "a PNG of the frame (a script with a screenshot gets a GL context on SDL's offscreen driver)",
     .parse = parseFileName,
     .run = runScreenshot,
     .flags = kNeedsGL},
};

}  // namespace

// commandTable places these rows after the script commands and before the touch commands, and the
// README's table follows that order and the order within kRows.
std::span<const CommandRow> worldCommands() { return kRows; }

}  // namespace driver
