/*
 * Turns the scene graph into JSON text and finds nodes in it by image file or name. One recursive
 * writer appends a node and its subtree to a string that the callers share, so a single node and
 * the whole scene stack come out in the same form. The searches first flatten the tree into
 * drawing order and then filter that list, so their results keep that order.
 */
#include "driver/Dump.h"

#include <cstdio>

#include "engine/base/Decimal.h"
#include "engine/base/Trace.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace driver {

namespace {

std::string num(double v) {
  return eng::shortestDecimal(v);
}

// Appends to out and never clears it, which lets the recursion build one string. The caller must
// pass a non-null node. Image, name, scene, paused and children are written only when they apply,
// so a reader must accept their absence.
void dumpInto(const eng::Node* n, std::string& out) {
  out += "{\"class\":\"";
  out += n->className();
  out += "\"";
  std::string image = n->imageFile();
  if (!image.empty()) out += ",\"image\":\"" + eng::jsonEscape(image) + "\"";
  if (!n->name().empty()) out += ",\"name\":\"" + eng::jsonEscape(n->name()) + "\"";
  if (auto* s = dynamic_cast<const eng::Scene*>(n)) out += ",\"scene\":\"" + eng::jsonEscape(s->sceneName()) + "\"";
  out += ",\"tag\":" + std::to_string(n->tag());
  out += ",\"z\":" + std::to_string(n->zOrder());
  out += ",\"position\":[" + num(n->position().x) + "," + num(n->position().y) + "]";
  out += ",\"anchor\":[" + num(n->anchor().x) + "," + num(n->anchor().y) + "]";
  out += ",\"size\":[" + num(n->contentSize().width) + "," + num(n->contentSize().height) + "]";
  eng::Rect w = worldBox(n);
  out += ",\"worldBox\":[" + num(w.origin.x) + "," + num(w.origin.y) + "," + num(w.size.width) + "," +
         num(w.size.height) + "]";
  out += ",\"scale\":[" + num(n->scaleX()) + "," + num(n->scaleY()) + "]";
  out += ",\"rotation\":" + num(n->rotation());
  out += ",\"opacity\":" + std::to_string(n->opacity());
  out += std::string(",\"visible\":") + (n->visible() ? "true" : "false");
  out += ",\"actions\":" + std::to_string(n->numberOfRunningActions());
  if (n->isPaused()) out += ",\"paused\":true";
  std::vector<eng::Node*> kids = n->sortedChildren();
  if (!kids.empty()) {
    out += ",\"children\":[";
    for (size_t i = 0; i < kids.size(); ++i) {
      if (i) out += ",";
      dumpInto(kids[i], out);
    }
    out += "]";
  }
  out += "}";
}

}  // namespace

eng::Rect worldBox(const eng::Node* n) {
  eng::Size s = n->contentSize();
  return n->toWorld().applyRect(eng::Rect(0, 0, s.width, s.height));
}

std::string dumpNode(const eng::Node* n) {
  std::string out;
  // A null node still gives valid JSON, the literal null.
  if (!n) return "null";
  dumpInto(n, out);
  return out;
}

std::string dumpStack() {
  std::string out = "{\"stack\":[";
  auto stack = eng::Director::instance().sceneStack();
  for (size_t i = 0; i < stack.size(); ++i) {
    if (i) out += ",\n";
    dumpInto(stack[i], out);
  }
  out += "]}\n";
  return out;
}

bool writeDump(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::string text = dumpStack();
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first so that the file is closed even after a short write; it also flushes, so a
  // late write error makes the result false.
  return std::fclose(f) == 0 && ok;
}

// Relies on sortedChildren() being in ascending z: children with z -1, 0 and 2 give -1, root, 0,
// 2. Appends to out, keeping what it already holds.
void drawingOrder(eng::Node* root, std::vector<eng::Node*>& out) {
  if (!root) return;
  std::vector<eng::Node*> kids = root->sortedChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) drawingOrder(kids[i], out);
  out.push_back(root);
  for (; i < kids.size(); ++i) drawingOrder(kids[i], out);
}

std::vector<eng::Node*> nodesShowing(eng::Node* root, const std::string& file, bool onlyVisible) {
  std::vector<eng::Node*> all, out;
  drawingOrder(root, all);
  for (eng::Node* n : all) {
    if (n->imageFile() != file) continue;
    if (onlyVisible && !n->isVisibleInTree()) continue;
    out.push_back(n);
  }
  return out;
}

std::vector<eng::Node*> nodesNamed(eng::Node* root, const std::string& name, bool onlyVisible) {
  std::vector<eng::Node*> all, out;
  drawingOrder(root, all);
  // Decided over the whole tree before visibility counts: if only a hidden node shows the file,
  // onlyVisible gives an empty list, not a match by node name.
  bool byFile = false;
  for (eng::Node* n : all)
    if (n->imageFile() == name) byFile = true;
  for (eng::Node* n : all) {
    if ((byFile ? n->imageFile() : n->name()) != name) continue;
    if (onlyVisible && !n->isVisibleInTree()) continue;
    out.push_back(n);
  }
  return out;
}

}  // namespace driver
