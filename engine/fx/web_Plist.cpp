// Property lists read with rapidxml, where tinyxml2 cannot be linked (the browser). rapidxml
// parses in place, so it reads a copy; it reports broken XML by throwing.
#include <cstring>
#include <string>

#include "engine/fx/Plist.h"
#include "rapidxml.hpp"

namespace eng {

namespace {

// tinyxml2 gives an element's text only when its first child is text; so does this.
const char* textOf(const rapidxml::xml_node<>* e) {
  const rapidxml::xml_node<>* first = e->first_node();
  if (!first || (first->type() != rapidxml::node_data && first->type() != rapidxml::node_cdata)) return nullptr;
  return first->value();
}

}  // namespace

bool readPlistDictRapidxml(const char* data, size_t len, PlistDict& out) {
  std::string copy(data, len);
  // A zero inside ends the document for rapidxml; tinyxml2 reads the same way.
  copy.resize(std::strlen(copy.c_str()));
  rapidxml::xml_document<> doc;
  try {
    doc.parse<rapidxml::parse_default>(copy.data());
  } catch (const rapidxml::parse_error&) {
    return false;
  }
  const rapidxml::xml_node<>* root = doc.first_node();
  if (!root) return false;
  const rapidxml::xml_node<>* dict = nullptr;
  if (std::strcmp(root->name(), "plist") == 0)
    dict = root->first_node("dict");
  else if (std::strcmp(root->name(), "dict") == 0)
    dict = root;
  if (!dict) return false;
  std::vector<PlistElement> children;
  for (const rapidxml::xml_node<>* e = dict->first_node(); e; e = e->next_sibling())
    if (e->type() == rapidxml::node_element) children.push_back({e->name(), textOf(e)});
  return flattenPlistDict(children, out);
}

#if defined(__EMSCRIPTEN__)
// The web build's reader (the desktop's tests build this file too, to hold it to tinyxml2's).
bool readPlistDict(const char* data, size_t len, PlistDict& out) { return readPlistDictRapidxml(data, len, out); }
#endif

}  // namespace eng
