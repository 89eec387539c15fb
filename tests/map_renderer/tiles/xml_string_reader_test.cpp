/*
 * Feeds small documents and one cache configuration to a simple XML reader that flattens elements
 * into a property set. Each text-bearing element becomes a property whose name is its
 * slash-separated path, with a number appended where siblings repeat. The return value says
 * whether the whole text was understood, but properties found before a failure stay in the set.
 * The tests therefore compare the set's contents in both outcomes.
 */
#include "map_renderer/tiles/cache/xml_string_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tile_cache_fixtures.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Xml_string_reader_properties = std::vector<std::pair<std::string, std::string>>;

// Lists the properties in the set's own name order, not in document order. That is why /a/b/2
// stands before /a/c/1 in the expected lists.
Xml_string_reader_properties contents_(const Property_set& set) {
  Xml_string_reader_properties out;
  for (const std::string& name : set.names()) out.emplace_back(name, set.property(name).value_as_string());
  return out;
}

// One document and its outcome. The properties are expected even when understood is false, as a
// failed parse keeps what it had stored so far.
struct Xml_case {
  const char* what;
  const char* text;
  bool understood;
  Xml_string_reader_properties properties;
};

TEST(Xml_string_reader, documents) {
  // Once a name repeats among siblings, all of them get their position as a suffix, including
  // those that occur once. In <b>1</b><c>2</c><b>3</b> the positions are 0, 1 and 2, so c becomes
  // /a/c/1 and the second b becomes /a/b/2. Without a repeat no numbers appear.
  const Xml_case cases[] = {
      {"repeats are numbered", "<a><b>1</b><b>2</b></a>", true, {{"/a/b/0", "1"}, {"/a/b/1", "2"}}},
      {"numbering runs across names once a repeat was seen",
       "<a><b>1</b><c>2</c><b>3</b></a>",
       true,
       {{"/a/b/0", "1"}, {"/a/b/2", "3"}, {"/a/c/1", "2"}}},
      {"single siblings stay unnumbered", "<a><b>1</b><c>2</c></a>", true, {{"/a/b", "1"}, {"/a/c", "2"}}},
      {"a sibling differing in attributes is a repeat",
       "<a><b>1</b><b id=\"x\">2</b></a>",
       true,
       {{"/a/b/0", "1"}, {"/a/b/1", "2"}}},
      {"a declaration changes nothing", "<?xml version=\"1.0\"?>\n<a><b>1</b></a>", true, {{"/a/b", "1"}}},
      {"only &quot; is decoded, whitespace stays", "<a><b> &quot;x&quot; &amp; y </b></a>", true,
       {{"/a/b", " \"x\" &amp; y "}}},
      {"an empty element is an empty string", "<a><b></b></a>", true, {{"/a/b", ""}}},
      {"a nested element of the same name ends at its first closing tag, cutting the outer one short",
       "<r><b>0</b><a><a>1</a>2</a></r>",
       false,
       {{"/r/b", "0"}}},
      {"a self-closing element fails after what came before", "<a><b>1</b><c/></a>", false, {{"/a/b", "1"}}},
      {"a comment fails", "<!-- note --><a>1</a>", false, {}},
      {"a stray closing tag fails", "</a>", false, {}},
      {"a < without > fails", "<a", false, {}},
      {"text without elements is an empty document", "just text", true, {}},
  };
  for (const Xml_case& c : cases) {
    SCOPED_TRACE(c.what);
    Property_set set;
    // Put in beforehand to show that parsing clears the set first, even when the document then
    // fails.
    set.set_property("stale", Variant("old"));
    EXPECT_EQ(Xml_string_reader().parse_xml(c.text, set), c.understood);
    EXPECT_EQ(contents_(set), c.properties);
  }
}

TEST(Xml_string_reader, nesting_beyond_the_limit_is_refused) {
  // Elements of distinct names, as one closing tag ends every open element of its name.
  auto nested = [](int depth) {
    // The innermost x is a level of its own, so nested(depth) is depth + 1 levels deep. nested(2)
    // gives <e1><e0><x>1</x></e0></e1>, three levels.
    std::string text = "<x>1</x>";
    for (int i = 0; i < depth; ++i) text = "<e" + std::to_string(i) + ">" + text + "</e" + std::to_string(i) + ">";
    return text;
  };
  Property_set set;
  // max_depth wrappers plus x are one level too many; one wrapper less lands exactly on the limit
  // and is accepted.
  EXPECT_FALSE(Xml_string_reader().parse_xml(nested(Xml_string_reader::max_depth), set));
  EXPECT_TRUE(Xml_string_reader().parse_xml(nested(Xml_string_reader::max_depth - 1), set));
  // Just the innermost element holds text; the elements around it add no properties of their own.
  EXPECT_EQ(set.count(), 1);
}

TEST(Xml_string_reader, cache_configuration_by_path_in_any_case) {
  std::ifstream file(std::string(PELLTIDE_TILE_CACHES) + "/folder/conf.xml");
  std::stringstream text;
  text << file.rdbuf();
  Property_set set;
  ASSERT_TRUE(Xml_string_reader().parse_xml(text.str(), set));
  // Values stay text exactly as written, so no digit of a coordinate is lost by passing through a
  // number.
  EXPECT_EQ(set.property("/CacheInfo/TileCacheInfo/TileOrigin/x").value_as_string(), "-20037508.342787");
  EXPECT_EQ(set.property("/CacheInfo/TileCacheInfo/TileCols").value_as_string(), "256");
  // LODInfo repeats, so its position becomes a path step before the child's name: 0 is the first
  // level, 2 the third.
  EXPECT_EQ(set.property("/CacheInfo/TileCacheInfo/LODInfos/LODInfo/0/LevelID").value_as_string(), "7");
  EXPECT_EQ(set.property("/CacheInfo/TileCacheInfo/LODInfos/LODInfo/2/Scale").value_as_string(), "1155581.108577");
  EXPECT_EQ(set.property("/CacheInfo/CacheStorageInfo/PacketSize").value_as_string(), "128");
  // The quotes were &quot; in the file and are decoded, while &amp; is handed on untouched.
  EXPECT_EQ(set.property("/CacheInfo/TileImageInfo/Name").value_as_string(), "\"basemap\" &amp; more");
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
