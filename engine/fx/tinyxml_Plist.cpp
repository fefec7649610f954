// Property lists read with tinyxml2.
#include <tinyxml2.h>

#include <cstring>

#include "engine/fx/Plist.h"

namespace eng {

bool readPlistDict(const char* data, size_t len, PlistDict& out) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(data, len) != tinyxml2::XML_SUCCESS) return false;
  const tinyxml2::XMLElement* root = doc.RootElement();
  if (!root) return false;
  const tinyxml2::XMLElement* dict = nullptr;
  if (std::strcmp(root->Name(), "plist") == 0)
    dict = root->FirstChildElement("dict");
  else if (std::strcmp(root->Name(), "dict") == 0)
    dict = root;
  if (!dict) return false;
  std::vector<PlistElement> children;
  // These pointers refer to memory owned by doc, so doc must live until flattenPlistDict has
  // copied the texts. GetText gives null for an empty element, which the flattening accepts as an
  // empty string but refuses as a number.
  for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement())
    children.push_back({e->Name(), e->GetText()});
  return flattenPlistDict(children, out);
}

}  // namespace eng
