// The flat <dict> of an XML property list, as a particle definition is written. The XML is
// read by tinyxml2 (tinyxml_Plist.cpp) or, where it cannot be linked, by the header-only
// rapidxml (web_Plist.cpp); both hand the dict's child elements to flattenPlistDict.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace eng {

struct PlistValue {
  enum Kind { Number, Boolean, String } kind = Number;
  double number = 0;
  bool boolean = false;
  std::string text;
};
using PlistDict = std::map<std::string, PlistValue>;

// A decimal number with blanks around it; false for anything else, or one beyond a double.
bool parsePlistNumber(const char* s, double& out);

// One child element of the dict: its tag and its text (null when it has none).
struct PlistElement {
  const char* tag;
  const char* text;
};
// The key / value pairs, flattened. Nested dicts and arrays are not part of a particle
// definition and are skipped. False when the structure is broken.
bool flattenPlistDict(const std::vector<PlistElement>& children, PlistDict& out);

// The document's dict (the <dict> under a <plist> root, or a <dict> root), flattened. False
// when the XML or the dict is broken.
bool readPlistDict(const char* data, size_t len, PlistDict& out);
// The rapidxml reader by its own name (web_Plist.cpp).
bool readPlistDictRapidxml(const char* data, size_t len, PlistDict& out);

}  // namespace eng
