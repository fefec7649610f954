// The two XML readers of particle definitions read every document alike: tinyxml2 on the
// desktop, rapidxml in the browser. A difference would be an effect that plays in one build
// and not the other.
#include <gtest/gtest.h>

#include <string>

#include "engine/fx/Plist.h"

using namespace eng;

namespace {

// Turns a result into one string, so a mismatch prints in full. A refused document gives "refused"
// whatever was already put into the dictionary. The n and s'...' marks keep the number 3
// ("n3.000000") apart from the text 3 ("s'3'"). Entries come in the dictionary's own iteration
// order, and the expected strings follow it.
std::string describe(bool ok, const PlistDict& d) {
  if (!ok) return "refused";
  std::string s;
  for (const auto& [k, v] : d) {
    s += k + "=";
    if (v.kind == PlistValue::Number) s += "n" + std::to_string(v.number);
    if (v.kind == PlistValue::Boolean) s += v.boolean ? "true" : "false";
    if (v.kind == PlistValue::String) s += "s'" + v.text + "'";
    s += ";";
  }
  return s;
}

TEST(PlistReaders, ReadEveryDocumentAlike) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
  struct Case {
    const char* what;
    std::string doc;
    std::string expect;  // what both must give
  };
  // Each case gives the one result both readers must produce. The NUL case passes its length, 45,
  // because a string built from the literal alone would stop at the NUL: 39 characters of
  // document, the NUL, and 5 of junk after it.
  const Case cases[] = {
      {"a definition", head + "<dict><key>maxParticles</key><real>50</real><key>on</key><true/>"
                              "<key>textureFileName</key><string>a b.png</string></dict></plist>",
       "maxParticles=n50.000000;on=true;textureFileName=s'a b.png';"},
      {"a bare dict", "<dict><key>x</key><integer> 3 </integer></dict>", "x=n3.000000;"},
      {"nested values skipped", head + "<dict><key>a</key><dict><key>b</key><real>1</real></dict>"
                                       "<key>c</key><array/><key>d</key><false/></dict></plist>",
       "d=false;"},
      {"entities and CDATA", head + "<dict><key>t</key><string>&lt;&amp;&gt;</string><key>u</key>"
                                    "<string><![CDATA[x<y]]></string></dict></plist>",
       "t=s'<&>';u=s'x<y';"},
      {"an empty string and key", head + "<dict><key/><string/></dict></plist>", "=s'';"},
      {"comments between", head + "<dict><!-- c --><key>k</key><!-- d --><real>2</real></dict></plist>",
       "k=n2.000000;"},
      {"a key without a value", head + "<dict><key>k</key></dict></plist>", "refused"},
      {"a value without a key", head + "<dict><real>1</real></dict></plist>", "refused"},
      {"a number that is not one", head + "<dict><key>k</key><real>1x</real></dict></plist>", "refused"},
      {"an unknown tag", head + "<dict><key>k</key><float>1</float></dict></plist>", "refused"},
      {"cut short", head + "<dict><key>k</key><real>1</re", "refused"},
      {"not XML", "maxParticles = 50", "refused"},
      {"no dict", head + "</plist>", "refused"},
      {"another root", "<array><dict/></array>", "refused"},
      {"a NUL ends the document", std::string("<dict><key>k</key><real>1</real></dict>\0<junk", 45), "k=n1.000000;"},
      {"nothing", "", "refused"},
  };
  // Each reader fills a dictionary of its own, so nothing one of them stored can show up in the
  // other's result. Both are compared with the expected text and not with each other; two readers
  // wrong in the same way would still fail.
  for (const Case& c : cases) {
    PlistDict a, b;
    const bool okA = readPlistDict(c.doc.data(), c.doc.size(), a);
    const bool okB = readPlistDictRapidxml(c.doc.data(), c.doc.size(), b);
    EXPECT_EQ(describe(okA, a), c.expect) << "tinyxml2: " << c.what;
    EXPECT_EQ(describe(okB, b), c.expect) << "rapidxml: " << c.what;
  }
}

}  // namespace
