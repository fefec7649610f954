/*
 * Turns the child elements of a property list's dict into a map of typed values. flattenPlistDict
 * walks them as alternating keys and values and passes the text of real and integer elements to
 * parsePlistNumber. One malformed pair fails the whole dict, and pairs stored before it stay in
 * out.
 */
#include "engine/fx/Plist.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace eng {

bool parsePlistNumber(const char* s, double& out) {
  if (!s) return false;
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
  if (!*s) return false;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (end == s) return false;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  // Rejects trailing text, as in 12px, and also inf, nan and an overflow such as 1e999; out is
  // then untouched.
  if (*end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool flattenPlistDict(const std::vector<PlistElement>& children, PlistDict& out) {
  for (size_t i = 0; i < children.size(); ++i) {
    if (std::strcmp(children[i].tag, "key") != 0) return false;
    const char* name = children[i].text;
    if (i + 1 >= children.size()) return false;  // a key without a value: the file was cut short
    const PlistElement& v = children[++i];
    const char* tag = v.tag;
    PlistValue pv;
    if (std::strcmp(tag, "real") == 0 || std::strcmp(tag, "integer") == 0) {
      if (!parsePlistNumber(v.text, pv.number)) return false;
      pv.kind = PlistValue::Number;
    } else if (std::strcmp(tag, "true") == 0 || std::strcmp(tag, "false") == 0) {
      pv.kind = PlistValue::Boolean;
      pv.boolean = tag[0] == 't';
    } else if (std::strcmp(tag, "string") == 0) {
      pv.kind = PlistValue::String;
      pv.text = v.text ? v.text : "";
    } else if (std::strcmp(tag, "dict") == 0 || std::strcmp(tag, "array") == 0 || std::strcmp(tag, "data") == 0 ||
               std::strcmp(tag, "date") == 0) {
      continue;
    } else {
      return false;
    }
    // A repeated key overwrites its earlier value.
    out[name ? name : ""] = std::move(pv);
  }
  return true;
}

}  // namespace eng
