// The scene graph as JSON, and finding the nodes that show a given image.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace driver {

// The node and its subtree: class, image file, position, world box, scale, rotation,
// opacity, visible, tag, name, running actions, children in drawing order.
std::string dumpNode(const eng::Node* n);
// Every scene on the stack, bottom to top.
std::string dumpStack();
bool writeDump(const std::string& path);

// The subtree in drawing order (children below zero, the node, the rest).
void drawingOrder(eng::Node* root, std::vector<eng::Node*>& out);
// Nodes under root whose imageFile() is file, in drawing order; only those visible in the
// tree when onlyVisible.
std::vector<eng::Node*> nodesShowing(eng::Node* root, const std::string& file, bool onlyVisible);
// The nodes a script names: those showing the image or particle file; when no node in the
// tree shows it, those with that node name (labels, progress bars, effects named in code).
std::vector<eng::Node*> nodesNamed(eng::Node* root, const std::string& name, bool onlyVisible);
// The axis-aligned box of the node's content rectangle in world (design) points.
eng::Rect worldBox(const eng::Node* n);

}  // namespace driver
