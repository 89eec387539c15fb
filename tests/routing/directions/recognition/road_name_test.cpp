// Road names: how parts read from the field evaluators make a name (trimmed
// parts, the composed or configured full name), the difference levels of
// compare, and the names sort's two passes over tables of record lists.
#include "routing/directions/recognition/road_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "routing/directions/recognition/evaluator_observer.h"
#include "routing/directions/recognition/names_sort.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Part_ = Road_name::Component_type;
using Parts_ = std::map<Part_, std::string>;

// A text evaluator answering per record (edge), per (record, adjacent) and
// per record (to-junction), remembering nothing else.
class Road_name_texts_ : public Evaluator_observer {
 public:
  // The key is free text: make_road_name stores a part's number in it, the factories test a plain
  // word.
  explicit Road_name_texts_(const std::string& key) : Evaluator_observer(key, Geodatabase::Value_type::text) {}
  // Keyed by record. The getters use operator[], so a record without an entry answers an empty
  // text and does not throw; the factories test counts on that for record 3.
  std::map<int, std::string> edge, junction;
  std::map<std::pair<int, int>, std::string> adjacent;
  void get_edge_info(int record, std::string& out) override { out = edge[record]; }
  void get_adjacent_info(int record, int adjacent_index, std::string& out) override {
    out = adjacent[{record, adjacent_index}];
  }
  void get_to_junction_info(int record, std::string& out) override { out = junction[record]; }
};

// One source per part, reading the part's text back.
Road_name make_road_name(const Parts_& parts, int priority = 0) {
  Road_name::Sources sources;
  for (const auto& part : parts) {
    // The part's number in decimal becomes the source's key, which tells the reader below which
    // part it is asked for. A change of this format needs the same change at the std::stoi there.
    sources[part.first] = std::make_unique<Road_name_texts_>(std::to_string(static_cast<int>(part.first)));
  }
  // The reader skips the evaluator queries and looks the text up by key. It holds parts by
  // reference, which works because the constructor calls it while parts is alive. A key outside
  // parts throws std::out_of_range from at.
  return Road_name(priority, sources, [&parts](std::unique_ptr<Evaluator_observer>& source) {
    return parts.at(static_cast<Part_>(std::stoi(source->get_key_name())));
  });
}

TEST(Road_name, building) {
  struct Case {
    const char* what;
    Parts_ parts;
    const char* full;
    bool empty;
  };
  // A configured full_name wins over composing, even when it is empty. is_empty looks beyond the
  // full name: a language alone composes an empty full name, yet the name is not empty. In the
  // second row the suffix direction goes before the suffix type, so NW stands before Rd, whatever
  // order the row lists them in.
  const Case cases[] = {
      {"trimmed and composed", {{Part_::street_name, " Main "}, {Part_::suffix_type, "St"}}, "Main St", false},
      {"every part but the language, in part order",
       {{Part_::language, "en"},
        {Part_::suffix_direction, "NW"},
        {Part_::prefix_direction, "\tN"},
        {Part_::prefix_type, "Old"},
        {Part_::street_name, "Mill"},
        {Part_::suffix_type, "Rd"},
        {Part_::highway_direction, "East"}},
       "N Old Mill NW Rd East",
       false},
      {"empty parts left out", {{Part_::prefix_direction, " "}, {Part_::street_name, "Elm"}}, "Elm", false},
      {"configured full name kept",
       {{Part_::street_name, "Main"}, {Part_::full_name, " Main Street "}},
       "Main Street",
       false},
      {"configured empty full name", {{Part_::street_name, "Main"}, {Part_::full_name, ""}}, "", false},
      {"only the language", {{Part_::language, "en"}}, "", false},
      {"all parts blank", {{Part_::street_name, "  "}, {Part_::full_name, ""}}, "", true},
      {"no sources", {}, "", true},
  };
  for (const Case& c : cases) {
    // Priority 4 differs from the default 0, so a constructor that dropped it would show.
    const Road_name name = make_road_name(c.parts, 4);
    EXPECT_EQ(name.get_component(Part_::full_name), c.full) << c.what;
    EXPECT_EQ(name.is_empty(), c.empty) << c.what;
    EXPECT_EQ(name.get_priority(), 4) << c.what;
    EXPECT_TRUE(name.has_components()) << c.what;  // the full name at least
  }
  // Trimming reaches the stored part, not just the composed full name, and a part without a source
  // reads as an empty text.
  EXPECT_EQ(make_road_name({{Part_::street_name, " Main "}}).get_component(Part_::street_name), "Main");
  EXPECT_EQ(make_road_name({{Part_::street_name, "Main"}}).get_component(Part_::suffix_type), "");

  // Unlike a name built from an empty set of sources, a default one does not even hold a full
  // name.
  const Road_name none;
  EXPECT_TRUE(none.is_empty());
  EXPECT_FALSE(none.has_components());
  EXPECT_EQ(none.get_priority(), 0);

  // An empty std::function throws when called. Without sources the constructor has nothing to read
  // and does not call it; with one source it does, and the exception reaches the caller.
  Road_name::Sources sources;
  EXPECT_NO_THROW(Road_name(0, sources, Road_name::Reader()));
  sources[Part_::street_name] = std::make_unique<Road_name_texts_>("x");
  EXPECT_THROW(Road_name(0, sources, Road_name::Reader()), std::bad_function_call);
}

// The three factories read through the evaluators' edge, adjacent and
// to-junction queries.
TEST(Road_name, factories) {
  Road_name::Sources sources;
  auto base = std::make_unique<Road_name_texts_>("base");
  // Record 2 gets three different texts on one source, so a factory that asked the wrong query
  // would return the wrong word.
  base->edge[2] = "Main";
  base->adjacent[{2, 1}] = "Oak";
  base->junction[2] = "Corner";
  sources[Part_::street_name] = std::move(base);
  EXPECT_EQ(Road_name::from_edge(2, 1, sources).get_component(Part_::full_name), "Main");
  EXPECT_EQ(Road_name::from_adjacent_edge(2, 1, 1, sources).get_component(Part_::full_name), "Oak");
  EXPECT_EQ(Road_name::from_junction(2, 1, sources).get_component(Part_::full_name), "Corner");
  EXPECT_EQ(Road_name::from_edge(3, 1, sources).get_component(Part_::full_name), "");
}

TEST(Road_name, compare) {
  struct Case {
    const char* what;
    Parts_ a, b;
    unsigned level;
  };
  const Parts_ main_st = {{Part_::street_name, "Main"}, {Part_::suffix_type, "St"}};
  // The level is the highest weight among the parts that differ, not a sum. Main St against Main
  // Ave differs in suffix type (2) and in the composed full name (1), which gives 2; base name and
  // prefix type weigh 3. Rows that set the same full_name on both sides keep it from differing, so
  // the direction is the single difference. A part counts as present even when empty: an empty
  // prefix direction against none gives 1.
  const Case cases[] = {
      {"a copy", main_st, main_st, 0},
      {"suffix type", main_st, {{Part_::street_name, "Main"}, {Part_::suffix_type, "Ave"}}, 2},
      {"base name", main_st, {{Part_::street_name, "Oak"}, {Part_::suffix_type, "St"}}, 3},
      {"base name case", main_st, {{Part_::street_name, "MAIN"}, {Part_::suffix_type, "St"}}, 3},
      {"prefix direction only",
       {{Part_::prefix_direction, "N"}, {Part_::street_name, "Main"}, {Part_::full_name, "Main"}},
       {{Part_::prefix_direction, "S"}, {Part_::street_name, "Main"}, {Part_::full_name, "Main"}},
       1},
      {"prefix direction on one side only",
       {{Part_::prefix_direction, "N"}, {Part_::street_name, "Main"}, {Part_::full_name, "Main"}},
       {{Part_::street_name, "Main"}, {Part_::full_name, "Main"}},
       1},
      {"an empty part is still a part",
       {{Part_::prefix_direction, ""}, {Part_::street_name, "Main"}},
       {{Part_::street_name, "Main"}},
       1},
      {"prefix type", {{Part_::prefix_type, "Old"}, {Part_::street_name, "Mill"}}, {{Part_::street_name, "Mill"}}, 3},
      {"language",
       {{Part_::language, "en"}, {Part_::street_name, "Main"}},
       {{Part_::language, "fr"}, {Part_::street_name, "Main"}},
       1},
      {"highway direction and suffix type",
       {{Part_::street_name, "I 5"}, {Part_::highway_direction, "N"}, {Part_::suffix_type, "Fwy"}},
       {{Part_::street_name, "I 5"}, {Part_::highway_direction, "S"}},
       2},
  };
  for (const Case& c : cases) {
    const Road_name a = make_road_name(c.a), b = make_road_name(c.b);
    EXPECT_EQ(a.compare(b), c.level) << c.what;
    EXPECT_EQ(b.compare(a), c.level) << c.what << " (reversed)";
  }
  // Against a name without parts: the highest weight of the other's parts.
  EXPECT_EQ(Road_name().compare(make_road_name(main_st)), 3u);
  EXPECT_EQ(Road_name().compare(Road_name()), 0u);
  // Names of full-name fields alone: the full name tells the roads apart.
  const Road_name full_main = make_road_name({{Part_::full_name, "Main St"}});
  EXPECT_EQ(full_main.compare(make_road_name({{Part_::full_name, "Oak Ave"}})), 3u);
  EXPECT_EQ(full_main.compare(make_road_name({{Part_::full_name, "Main St"}, {Part_::language, "fr"}})), 1u);
  EXPECT_EQ(full_main.compare(full_main), 0u);
  EXPECT_EQ(Road_name().compare(full_main), 3u);
  // With a base name on either side the full name weighs 1 as ever.
  EXPECT_EQ(make_road_name({{Part_::street_name, "Main"}, {Part_::full_name, "Main St"}})
                .compare(make_road_name({{Part_::street_name, "Main"}, {Part_::full_name, "Main Street"}})),
            1u);
}

// Names of the sort tables: "[N|S|E|W ]base[ St|Ave|Rd]" as prefix
// direction, base name and suffix type; "~" a name of empty parts.
Road_name sort_name(const std::string& text) {
  // The base name is present but empty, so the composed full name is empty too; the sort test
  // writes such a name back as the same mark.
  if (text == "~") return make_road_name({{Part_::street_name, ""}});
  std::istringstream words(text);
  std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
  Parts_ parts;
  // A single letter is a direction only when another word follows, so a one-letter base name stays
  // possible. N Main St gives N here, St as the suffix below, and leaves Main as the base.
  if (w.size() > 1 && w.front().size() == 1) {
    parts[Part_::prefix_direction] = w.front();
    w.erase(w.begin());
  }
  if (w.size() > 1) {
    parts[Part_::suffix_type] = w.back();
    w.pop_back();
  }
  // The text needs at least one word, since front on an empty vector is undefined. The base name
  // is one word: a second one goes to the suffix type.
  parts[Part_::street_name] = w.front();
  return make_road_name(parts);
}

using Sort_lists_ = std::vector<std::vector<std::string>>;

TEST(Names_sort, passes) {
  struct Case {
    const char* what;
    Sort_lists_ records, expected;
  };
  // In these rows a difference of level 1 still means the same road: N Main St differs from Main
  // St in direction and full name and takes over the first record's name. Main Ave against Main St
  // is level 2, so the matching alternate moves to the front instead. Going forward, promotion
  // also depends on the next record: if it lists Oak Ave alone, Oak Ave stays first; if it lists
  // Main St too, or neither, Main St moves up.
  const Case cases[] = {
      {"directions only: the first record's name carried forward",
       {{"Main St"}, {"N Main St"}, {"S Main St"}},
       {{"Main St"}, {"Main St"}, {"Main St"}}},
      {"alternate promoted on the last record",
       {{"Main St"}, {"Oak Ave", "Main St"}},
       {{"Main St"}, {"Main St", "Oak Ave"}}},
      {"not promoted where the old primary goes on",
       {{"Main St"}, {"Oak Ave", "Main St"}, {"Oak Ave"}},
       {{"Main St"}, {"Oak Ave", "Main St"}, {"Oak Ave"}}},
      {"promoted where the next record lists it too",
       {{"Main St"}, {"Oak Ave", "Main St"}, {"Oak Ave", "Main St"}},
       {{"Main St"}, {"Main St", "Oak Ave"}, {"Main St", "Oak Ave"}}},
      {"promoted where the old primary ends",
       {{"Main St"}, {"Oak Ave", "Main St"}, {"Elm Rd"}},
       {{"Main St"}, {"Main St", "Oak Ave"}, {"Elm Rd"}}},
      {"another suffix type", {{"Main St"}, {"Main Ave", "Main St"}}, {{"Main St"}, {"Main St", "Main Ave"}}},
      {"a matching empty alternate stays", {{"~"}, {"Oak Ave", "~"}}, {{"~"}, {"Oak Ave", "~"}}},
      {"backward: the following record's name taken without look-ahead",
       {{"Oak Ave", "Main St"}, {"Main St"}, {"Elm Rd"}},
       {{"Main St", "Oak Ave"}, {"Main St"}, {"Elm Rd"}}},
      {"backward: a differently written alternate promoted, then copied",
       {{"Oak Ave", "N Main St"}, {"Main St"}},
       {{"Main St", "Oak Ave"}, {"Main St"}}},
      {"one record unchanged", {{"N Main St", "Oak Ave"}}, {{"N Main St", "Oak Ave"}}},
      {"no records", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<Road_name>> records;
    for (const auto& list : c.records) {
      records.emplace_back();
      for (const std::string& text : list) records.back().push_back(sort_name(text));
    }
    Names_sort::sort(records);
    Sort_lists_ got;
    for (const auto& list : records) {
      got.emplace_back();
      for (const Road_name& name : list) {
        const std::string full = name.get_component(Part_::full_name);
        got.back().push_back(full.empty() ? "~" : full);
      }
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// Streets named by a full-name field alone keep their own names.
TEST(Names_sort, full_names_alone) {
  // Full names alone weigh 3 when they differ. At the usual weight of 1, Main St and Oak Ave would
  // pass for one road, and the first name would be carried over both Oak Ave records.
  std::vector<std::vector<Road_name>> records;
  for (const char* full : {"Main St", "Oak Ave", "Oak Ave"}) {
    records.push_back({make_road_name({{Part_::full_name, full}})});
  }
  Names_sort::sort(records);
  EXPECT_EQ(records[0][0].get_component(Part_::full_name), "Main St");
  EXPECT_EQ(records[1][0].get_component(Part_::full_name), "Oak Ave");
  EXPECT_EQ(records[2][0].get_component(Part_::full_name), "Oak Ave");
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
