// Scenario checks on a node: `expect node FILE [N] CHECK ...`, a row a check. The node is the
// N-th (from 1) showing that image in the running scene, visible or not, in drawing order.
#include <climits>
#include <cmath>

#include "driver/Dump.h"
#include "driver/ScenarioCommands.h"
#include "engine/Engine.h"

namespace driver {

namespace {

// Holds the rows for checks that look up nodes in the running scene and compare them with what the
// script expects. At parse time readLead takes the file and the optional number, then the row's
// `parse` stores the rest in `value`, `p`, `number`, `ints` or `words`. At run time the row's
// `run` finds the node through theNode and reads the field its own `parse` filled, so the two must
// change together. A check that does not hold returns false and leaves a full sentence in
// `failure`. The `count` row goes round theNode, because it counts matches instead of picking one.
constexpr const char* kName = "expect node";

// How the checks are written, for the errors: "expect node FILE [N] visible|hidden|...".
std::string shape() {
  // Built from the rows themselves, so a new row shows up in the errors without a second edit. The
  // text begins `expect node FILE [N] visible|hidden|running|idle|opacity V|at X Y`.
  std::string out = std::string(kName) + " FILE [N] ";
  bool first = true;
  for (const CommandRow& r : nodeCommands()) {
    if (!first) out += '|';
    out += r.word;
    // A check that takes no value has empty `args`, and then no blank is added after its word.
    if (*r.args) {
      out += ' ';
      out += r.args;
    }
    first = false;
  }
  return out;
}

// FILE [N], then the check's word.
bool readLead(Line& l, Command& c) {
  // A file and a check are the least a line can have, so `expect node a.png` stops here and is
  // shown the whole syntax.
  if (l.count() < 2) return l.fail(shape());
  if (l.at(0).empty()) return l.fail("expect node: an empty file name");
  c.text = l.at(0);
  size_t i = 1;
  int n = 0;
  // Only an unquoted whole number from 1 up is taken as N. In `a.png 2 visible` n becomes 2 and i
  // moves on to 2; in `a.png 0 visible` the 0 is left in place and parseLine then refuses it as an
  // unknown check.
  if (!l.quoted(1) && toCount(l.at(1), n)) {
    c.n = n;
    // Records that N was written, even when it is 1, so that the `count` row can refuse it.
    l.nthGiven = true;
    ++i;
  }
  // `expect node a.png 2` passes the first test with its two words, but N used up the second and
  // no check is left.
  if (i >= l.count()) return l.fail("expect node: what about the node? " + shape());
  // From here at(0) is the check's word. parseLine reads it there and steps over it, so the row's
  // `parse` sees just the values.
  l.first += i;
  return true;
}

// Makes `visible 1` an error instead of a check that silently ignores its value.
bool noValue(Line& l, Command&) { return l.want(0); }

bool number(Line& l, Command& c) {
  if (!l.want(1)) return false;
  // `fail` is reached only when toNumber refuses the word, and its result becomes the result of
  // the parse.
  return toNumber(l.at(0), c.value) || l.fail(l.name + ": not a number: " + l.at(0));
}

// Reads argument i and accepts both ends of lo..hi. It does not look at how many arguments there
// are, so its callers settle that with want() first.
bool integer(Line& l, size_t i, long long lo, long long hi, long long& out) {
  if (toInteger(l.at(i), lo, hi, out)) return true;
  return l.fail(l.name + ": not a whole number in " + std::to_string(lo) + ".." + std::to_string(hi) + ": " + l.at(i));
}

// The range is that of a 32-bit integer although `number` is wider, so a tag or z-order beyond it
// is refused while reading and not reported later as a mismatch.
bool wholeNumber(Line& l, Command& c) { return l.want(1) && integer(l, 0, INT32_MIN, INT32_MAX, c.number); }

// want(2) has to come first, because Line::point reads both at(0) and at(1).
bool point(Line& l, Command& c) { return l.want(2) && l.point(0, c.p); }

// The node a check looks at, and how the failure names it.
eng::Node* theNode(const Command& c, std::string& what, std::string& failure) {
  // The scene is asked for at each check and not kept, since a command in between may have put
  // another one in its place.
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (!scene) {
    failure = "no running scene to look for " + c.text + " in";
    return nullptr;
  }
  // The `false` lets hidden nodes in. Without them `hidden` could not find its node, and N would
  // point at another node whenever an earlier one was hidden.
  std::vector<eng::Node*> found = nodesNamed(scene, c.text, false);
  // With three nodes found, N = 3 passes and picks index 2, while N = 4 fails. This test is also
  // what keeps the index at the end within the vector.
  if (int(found.size()) < c.n) {
    failure = "no node " + std::to_string(c.n) + " shows " + c.text + " in " + scene->sceneName() +
              " (nodes showing it: " + std::to_string(found.size()) + ")";
    return nullptr;
  }
  // `what` is filled only on success, and the number is added from 2 up: `a.png` for the first
  // node, `a.png 2` for the second.
  what = c.text;
  if (c.n > 1) {
    what += ' ';
    what += std::to_string(c.n);
  }
  return found[size_t(c.n - 1)];
}

// Each axis is judged on its own and the limit itself passes: 100 matches 100.5, and a point off
// by 0.5 on both axes still matches although it is about 0.71 away.
bool near(eng::Vec2 a, eng::Vec2 b) { return std::fabs(a.x - b.x) <= 0.5f && std::fabs(a.y - b.y) <= 0.5f; }

// `running` or `idle`.
bool runRunning(ScenarioRunner&, const Command& c, std::string& failure) {
  std::string what;
  eng::Node* n = theNode(c, what, failure);
  if (!n) return false;
  // One handler serves both rows, so the row's word tells which answer is wanted. The std::string
  // makes `==` compare the characters and not two pointers.
  const bool want = c.row->word == std::string("running");
  int actions = n->numberOfRunningActions();
  // With two actions the left side is true, so `running` holds and `idle` fails; with none it is
  // the other way round.
  if ((actions > 0) == want) return true;
  failure = what + (actions > 0 ? " runs " + std::to_string(actions) + " action(s), expected idle"
                                : " runs no action, expected running");
  return false;
}

// The rows share one name and one readLead, because parseLine uses the readLead of the first row
// it finds under the name, before it knows the check. Only `word` tells the rows apart after that,
// so it must be unique here. The order of the rows is the order in which shape() lists them.
const CommandRow kRows[] = {
    {.name = kName,
     .args = "",
     .help = "the N-th node showing that image in the running scene (1 when left out), visible or not, counted in "
             "drawing order, is visible in the tree; the checks below look at the same node",
     .parse = noValue,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       if (n->isVisibleInTree()) return true;
       // If the node's own flag is on and it is still not visible in the tree, the cause lies
       // above it, and the message says so.
       failure = what + " is hidden" + (n->visible() ? " (by a hidden parent)" : "") + ", expected visible";
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "visible"},
    {.name = kName,
     .args = "",
     .help = "the node is hidden, itself or by a parent",
     .parse = noValue,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       if (!n->isVisibleInTree()) return true;
       failure = what + " is visible, expected hidden";
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "hidden"},
    {.name = kName,
     .args = "",
     .help = "the node runs an action",
     .parse = noValue,
     .run = runRunning,
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "running"},
    {.name = kName,
     .args = "",
     .help = "the node runs no action",
     .parse = noValue,
     .run = runRunning,
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "idle"},
    {.name = kName,
     .args = "V",
     .help = "its opacity (0..255)",
     .parse = number,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       // Opacity is compared as a whole number, so the expected value is rounded first, halves
       // away from zero: 127.5 asks for 128.
       if (n->opacity() == int(std::lround(c.value))) return true;
       failure = what + " has opacity " + std::to_string(n->opacity()) + ", expected " + num(c.value);
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "opacity"},
    {.name = kName,
     .args = "X Y",
     .help = "its position in its parent's space (to 0.5 points)",
     .parse = point,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       eng::Vec2 p = n->position();
       if (near(p, c.p)) return true;
       failure = what + " is at " + num(p.x) + " " + num(p.y) + ", expected " + num(c.p.x) + " " + num(c.p.y);
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "at"},
    {.name = kName,
     .args = "X Y",
     .help = "the centre of its box on the screen in design points (to 0.5 points; scrolling and the screen-fit "
             "scaling included)",
     .parse = point,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       eng::Rect b = worldBox(n);
       // The middle of the box is compared, not the node's position: a box from x 100 to x 140 is
       // seen at x 120.
       eng::Vec2 p(b.midX(), b.midY());
       if (near(p, c.p)) return true;
       failure = what + " is seen at " + num(p.x) + " " + num(p.y) + ", expected " + num(c.p.x) + " " + num(c.p.y);
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "world"},
    {.name = kName,
     .args = "S",
     .help = "its scale x and y (to 1e-3)",
     .parse = number,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       // Both axes must match the one expected value, so a node scaled 1 by 1.2 fails `scale 1`
       // and the message shows both.
       if (std::fabs(n->scaleX() - c.value) <= 1e-3 && std::fabs(n->scaleY() - c.value) <= 1e-3) return true;
       failure = what + " has scale " + num(n->scaleX()) + " " + num(n->scaleY()) + ", expected " + num(c.value);
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "scale"},
    {.name = kName,
     .args = "R",
     .help = "its rotation (degrees clockwise, to 0.5)",
     .parse = number,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       // The plain difference is taken with no wrapping at a full turn, so a rotation of 360 does
       // not match an expected 0.
       if (std::fabs(n->rotation() - c.value) <= 0.5) return true;
       failure = what + " is turned " + num(n->rotation()) + " degrees, expected " + num(c.value);
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "rotation"},
    {.name = kName,
     .args = "T",
     .help = "its tag",
     .parse = wholeNumber,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       if (n->tag() == c.number) return true;
       failure = what + " has tag " + std::to_string(n->tag()) + ", expected " + std::to_string(c.number);
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "tag"},
    {.name = kName,
     .args = "S",
     .help = "its node name",
     .parse = [](Line& l, Command& c) {
       if (!l.want(1)) return false;
       // Exactly one word is stored, which is why the handler can read words[0] unchecked. A name
       // with blanks has to be quoted to arrive as one word.
       c.words = {l.at(0)};
       return true;
     },
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       if (n->name() == c.words[0]) return true;
       failure = what + " is named \"" + n->name() + "\", expected \"" + c.words[0] + "\"";
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "name"},
    {.name = kName,
     .args = "Z",
     .help = "its z-order",
     .parse = wholeNumber,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       if (n->zOrder() == c.number) return true;
       failure = what + " has z " + std::to_string(n->zOrder()) + ", expected " + std::to_string(c.number);
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "z"},
    {.name = kName,
     .args = "P",
     .help = "a progress bar's percent (to 0.01)",
     .parse = number,
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       // Any node can show the image, so the type is tested before the percentage is read. A node
       // of another class fails the check with its class name in the message.
       auto* bar = dynamic_cast<eng::ProgressBar*>(n);
       if (!bar) {
         failure = what + " is a " + n->className() + ", not a progress bar";
         return false;
       }
       if (std::fabs(bar->percentage() - c.value) <= 0.01) return true;
       failure = what + " is at " + num(bar->percentage()) + " percent, expected " + num(c.value);
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "percent"},
    {.name = kName,
     .args = "S",
     .help = "a label's text (the rest of the line, or one quoted text)",
     // One quoted word, or the rest of the words joined by single blanks.
     .parse = [](Line& l, Command& c) {
       // With no word left want(1) is sure to fail; it is called for its message.
       if (l.count() < 1) return l.want(1);
       for (size_t k = 0; k < l.count(); ++k)
         if (l.quoted(k) && l.count() > 1) return l.fail(l.name + ": a quoted text is the whole text");
       // `text Game   over` is stored as `Game over`, so a text with several blanks in a row, or
       // with a word that starts with `#`, has to be quoted.
       c.words = {l.joined(0, l.count())};
       return true;
     },
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       auto* label = dynamic_cast<eng::Label*>(n);
       if (!label) {
         failure = what + " is a " + n->className() + ", not a label";
         return false;
       }
       // The comparison is exact, with case, blanks and line breaks counted.
       if (label->string() == c.words[0]) return true;
       failure = what + " says \"" + label->string() + "\", expected \"" + c.words[0] + "\"";
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "text"},
    {.name = kName,
     .args = "R G B",
     .help = "its tint (0..255 each)",
     .parse = [](Line& l, Command& c) {
       if (!l.want(3)) return false;
       for (int k = 0; k < 3; ++k) {
         // `integer` writes a long long, so the value passes through v; the narrowing to int loses
         // nothing after the 0..255 test.
         long long v = 0;
         if (!integer(l, size_t(k), 0, 255, v)) return false;
         c.ints[k] = int(v);
       }
       return true;
     },
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       std::string what;
       eng::Node* n = theNode(c, what, failure);
       if (!n) return false;
       eng::Color3 col = n->color();
       if (col.r == c.ints[0] && col.g == c.ints[1] && col.b == c.ints[2]) return true;
       failure = what + " has colour " + std::to_string(col.r) + " " + std::to_string(col.g) + " " +
                 std::to_string(col.b) + ", expected " + std::to_string(c.ints[0]) + " " + std::to_string(c.ints[1]) +
                 " " + std::to_string(c.ints[2]);
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "color"},
    {.name = kName,
     .args = "N",
     .help = "exactly N visible nodes show the file (0 included); no N before `count`",
     .parse = [](Line& l, Command& c) {
       // Only readLead knows whether N was written, and it has already run by the time this is
       // called.
       if (l.nthGiven) return l.fail(l.name + " counts every visible node showing the file: no N before it");
       return l.want(1) && integer(l, 0, 0, 1000000000, c.number);
     },
     .run = [](ScenarioRunner&, const Command& c, std::string& failure) {
       eng::Scene* scene = eng::Director::instance().runningScene();
       // Having no scene is a failure even when 0 is expected, so `count 0` cannot pass just
       // because nothing is running.
       if (!scene) {
         failure = "no running scene to look for " + c.text + " in";
         return false;
       }
       // The `true` keeps hidden nodes out, unlike the search in theNode, so this can be lower
       // than the highest N the other checks accept.
       long long have = (long long)nodesNamed(scene, c.text, true).size();
       if (have == c.number) return true;
       failure = std::to_string(have) + " visible nodes show " + c.text + ", expected " + std::to_string(c.number);
       return false;
     },
     .flags = kExpectation,
     .lead = "FILE [N]",
     .readLead = readLead,
     .word = "count"},
};

}  // namespace

// The span views a static array, so it stays valid after the call and callers need no copy.
std::span<const CommandRow> nodeCommands() { return kRows; }

}  // namespace driver
