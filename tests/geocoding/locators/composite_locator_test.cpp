// Composite locators over two generated towns (the street locator and the
// street-range locator of the test locators): field merging, single-line and
// mapped requests, sorting, reverse geocoding, disabled and bad members, and
// a cycle of composite files refused; the workspace and path texts.
#include "geocoding/locators/composite_locator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/json_value.h"
#include "geometry/model/point.h"
#include "tests/geocoding/geocode_error_code.h"
#include "tests/geocoding/parsing/street_locator_support.h"
#include "test_locators.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Street_test::street_model;
using Test_codes::geocode_error_code;

// A fresh directory of composite files, removed with the fixture.
class Composite_locator_test : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/pelltide_composite_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // Writes `name`.loc into the directory; returns its path.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name + ".loc";
    std::ofstream(path) << text;
    return path;
  }

  // The lines naming a member `name` of file `file` in the test locators.
  static std::string member(const std::string& name, const std::string& file) {
    return "CL.Locator = " + name + "\nCL." + name + ".Name = " + file + "\nCL." + name +
           ".LocWks = wks=(path=\"" + PELLTIDE_TEST_LOCATORS + "\")\n";
  }

  static std::string two_towns() {
    return "SingleLineField = SingleLine\n" + member("Streets", "streets") + member("Ranges", "street_ranges");
  }

  std::string dir_;
};

std::vector<std::string> composite_range_texts() {
  std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/manifest.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto queries = Common::JSON_object(text.str()).get_JSON_object("street_ranges")->get_JSON_array("queries");
  std::vector<std::string> out;
  for (unsigned i = 0; i < queries->size() && out.size() < 20; i += 8) out.push_back(queries->get_JSON_object(i)->get_string("text"));
  return out;
}

std::string composite_street_text(std::size_t i) {
  const auto& model = street_model();
  return model.records[i].house + " " + model.streets[model.records[i].street];
}

std::vector<Address_candidate> composite_geocode(Geocoder& locator,
                                                 const std::unordered_map<std::string, std::string>& address) {
  std::vector<Address_candidate> out;
  locator.geocode_address(address, false, false, nullptr, nullptr, nullptr, out);
  return out;
}

TEST_F(Composite_locator_test, two_towns_answer_through_one_locator) {
  const auto composite = Geocoder::create(write("towns", two_towns() + "SortCandidates = true\nDescription = Both\n"));
  EXPECT_EQ(composite->get_geocoder_description(), "Both");
  ASSERT_NE(composite->get_single_line_field(), nullptr);
  EXPECT_EQ(composite->get_single_line_field()->alias, "SingleLine");
  const std::vector<Field>& fields = composite->get_candidate_fields();
  ASSERT_FALSE(fields.empty());
  EXPECT_EQ(fields.back().name, "Loc_name");
  EXPECT_EQ(fields.back().size, 14);
  for (std::size_t i = 0; i < fields.size(); ++i)
    for (std::size_t j = i + 1; j < fields.size(); ++j) EXPECT_NE(fields[i].name, fields[j].name);

  const std::unique_ptr<Geocoder> streets = Geocoder::create(std::string(PELLTIDE_TEST_LOCATORS) + "/streets.loc");
  for (std::size_t i = 0; i < street_model().records.size(); i += 97) {
    const std::string text = composite_street_text(i);
    SCOPED_TRACE(text);
    const auto found = composite_geocode(*composite, {{"SingleLine", text}});
    const auto alone = composite_geocode(*streets, {{"SingleLine", text}});
    ASSERT_FALSE(found.empty());
    ASSERT_FALSE(alone.empty());
    EXPECT_EQ(found[0].attributes.at("Loc_name"), "Streets");
    EXPECT_EQ(found[0].address, alone[0].address);
    const auto& p = dynamic_cast<const Geometry::Point&>(*found[0].location);
    EXPECT_NEAR(p.get_xy().x, street_model().records[i].x, 1e-6);
    for (std::size_t k = 1; k < found.size(); ++k) EXPECT_GE(found[k - 1].score, found[k].score);
  }
  for (const std::string& text : composite_range_texts()) {
    SCOPED_TRACE(text);
    const auto found = composite_geocode(*composite, {{"SingleLine", text}});
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].attributes.at("Loc_name"), "Ranges");
  }
}

TEST_F(Composite_locator_test, candidates_in_member_order_without_sorting) {
  // The same town twice: its candidates, then the same again from the second.
  const auto composite =
      Geocoder::create(write("twice", "SingleLineField = SingleLine\n" + member("A", "streets") + member("B", "streets")));
  const std::string text = composite_street_text(5);
  const auto found = composite_geocode(*composite, {{"SingleLine", text}});
  ASSERT_EQ(found.size() % 2, 0u);
  ASSERT_FALSE(found.empty());
  const std::size_t half = found.size() / 2;
  for (std::size_t i = 0; i < half; ++i) {
    EXPECT_EQ(found[i].attributes.at("Loc_name"), "A");
    EXPECT_EQ(found[half + i].attributes.at("Loc_name"), "B");
    EXPECT_EQ(found[i].address, found[half + i].address);
  }
  // A two-key request is no single-line request: it goes through the field
  // mapping, and no member has inputs mapped, so each member's required
  // street would be empty and none is asked.
  EXPECT_TRUE(composite_geocode(*composite, {{"SingleLine", text}, {"Other", "x"}}).empty());
}

TEST_F(Composite_locator_test, mapped_fields_and_required_inputs) {
  // An inner composite with a required field, fed by the outer composite's
  // inputs; the outer "Missing" member's input is not in the address.
  const std::string workspace = "wks=(path=\"" + dir_ + "\")";
  // Its one field is also its single-line field, so a value fed to it goes
  // on to the street town as a single line.
  write("inner", "Fields = Street\nFieldAliases = Street\nFieldsRequired = TRUE\nFieldSizes = 100\n"
                 "SingleLineField = Street\n" + member("S", "streets"));
  const std::string file = "Fields = Addr\nFieldAliases = Address\nFieldsRequired = false\nFieldSizes = 100\n" +
                           ("CL.Locator = Inner\nCL.Inner.Name = inner\nCL.Inner.LocWks = " + workspace +
                            "\nCL.Inner.Input = Addr\nCL.Locator = Missing\nCL.Missing.Name = inner\n"
                            "CL.Missing.LocWks = " + workspace + "\nCL.Missing.Input = Nowhere\n");
  const auto composite = Geocoder::create(write("mapped", file));
  ASSERT_EQ(composite->get_address_fields().size(), 1u);
  EXPECT_FALSE(composite->get_address_fields()[0].required);
  EXPECT_EQ(composite->get_address_fields()[0].alias, "Address");
  EXPECT_EQ(composite->get_single_line_field(), nullptr);
  const auto found = composite_geocode(*composite, {{"Addr", "  " + composite_street_text(3) + " "}});
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].address, composite_geocode(*Geocoder::create(std::string(PELLTIDE_TEST_LOCATORS) + "/streets.loc"),
                                                {{"SingleLine", composite_street_text(3)}})[0]
                                  .address);
  for (const auto& c : found) EXPECT_EQ(c.attributes.at("Loc_name"), "Inner");
  // Without the input the inner composite's required field is empty: not asked.
  EXPECT_TRUE(composite_geocode(*composite, {{"Other", composite_street_text(3)}}).empty());

  // "1" does not make a field required; the field lists must agree in length.
  const auto loose = Geocoder::create(
      write("loose", "Fields = A\nFieldAliases = A\nFieldsRequired = 1\nFieldSizes = 1\n" + member("S", "streets")));
  EXPECT_FALSE(loose->get_address_fields()[0].required);
  EXPECT_EQ(geocode_error_code([&] {
              Geocoder::create(write("unequal", "Fields = A\nFields = B\nFieldAliases = A\n" + member("S", "streets")));
            }),
            7);
}

TEST_F(Composite_locator_test, reverse_geocoding_takes_the_first_answer) {
  const auto composite = Geocoder::create(write("towns", two_towns()));
  const auto& record = street_model().records[40];
  std::vector<Address_candidate> found;
  composite->reverse_geocode(Geometry::Point(record.x, record.y), 10.0, false, nullptr, nullptr, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].attributes.at("Loc_name"), "Streets");
  const auto reversed = Geocoder::create(write("reversed", "SingleLineField = SingleLine\n" + member("Ranges", "street_ranges") +
                                                               member("Streets", "streets")));
  reversed->reverse_geocode(Geometry::Point(record.x, record.y), 10.0, false, nullptr, nullptr, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].attributes.at("Loc_name"), "Streets");  // the range town has nothing there
}

TEST_F(Composite_locator_test, disabled_bad_and_cyclic_members) {
  const auto none = Geocoder::create(write("none", member("A", "streets") + "CL.A.Enabled = 0\n" +
                                                       member("B", "streets") + "CL.B.Enabled = false\n"));
  EXPECT_TRUE(composite_geocode(*none, {{"SingleLine", composite_street_text(1)}}).empty());
  ASSERT_EQ(none->get_candidate_fields().size(), 1u);
  EXPECT_EQ(none->get_candidate_fields()[0].name, "Loc_name");
  std::vector<Address_candidate> found;
  none->reverse_geocode(Geometry::Point(0, 0), 10.0, false, nullptr, nullptr, found);
  EXPECT_TRUE(found.empty());

  const std::string missing = "SingleLineField = SingleLine\n" + member("A", "streets") + member("Gone", "no_such_locator");
  EXPECT_EQ(geocode_error_code([&] { Geocoder::create(write("missing", missing)); }), 7);
  const auto skipping = Geocoder::create(write("skipping", missing + "CL.SkipBadLocators = true\n"));
  EXPECT_FALSE(composite_geocode(*skipping, {{"SingleLine", composite_street_text(1)}}).empty());
  EXPECT_EQ(geocode_error_code([&] {
              Geocoder::create(write("no_workspace", "CL.Locator = A\nCL.A.Name = streets\nCL.A.LocWks = wks=(a=b\n"));
            }),
            7);

  // a -> b -> a, and a composite naming itself: refused, not loaded without end.
  const std::string workspace = "wks=(path=\"" + dir_ + "\")";
  write("cycle_a", "CL.Locator = B\nCL.B.Name = cycle_b\nCL.B.LocWks = " + workspace + "\n");
  const std::string b = write("cycle_b", "CL.Locator = A\nCL.A.Name = cycle_a\nCL.A.LocWks = " + workspace + "\n");
  EXPECT_EQ(geocode_error_code([&] { Geocoder::create(b); }), 7);
  const std::string self = write("self", "SingleLineField = SingleLine\nCL.Locator = S\nCL.S.Name = self\nCL.S.LocWks = " + workspace +
                                             "\nCL.SkipBadLocators = true\n" + member("T", "streets"));
  const auto itself = Geocoder::create(self);
  const auto only_streets = composite_geocode(*itself, {{"SingleLine", composite_street_text(2)}});
  ASSERT_FALSE(only_streets.empty());
  EXPECT_EQ(only_streets[0].attributes.at("Loc_name"), "T");
  // Relative workspaces resolve against the composite's own directory.
  write("relative", "CL.Locator = S\nCL.S.Name = self\nCL.S.LocWks = path=.\nCL.SkipBadLocators = true\n" +
                        member("T", "streets"));
  EXPECT_NO_THROW(Geocoder::create(dir_ + "/relative.loc"));
}

TEST(Composite_locator_texts, workspace_and_path_texts) {
  const struct {
    const char* workspace;
    const char* path;
  } workspaces[] = {
      {"wks=(path=\"/data/loc\")", "/data/loc"},
      {"a=b;path=x", "x"},
      {"wks=(a=b", ""},
      {"PATH = \"\"", ""},
      {"wks=(wks=(path=(a;b)))", "(a;b)"},
      {"name=only", ""},
      {"", ""},
  };
  for (const auto& c : workspaces) EXPECT_EQ(Composite_locator::parse_workspace_path(c.workspace), c.path) << c.workspace;
  const struct {
    const char* text;
    const char* normal;
  } paths[] = {
      {"\\\\server\\share\\dir", "\\\\/server/share/dir"},
      {"C:\\data\\\\x\\", "C:/data/x"},
      {"rel//dir", "rel/dir"},
      {"  /a/b/  ", "/a/b"},
      {"", ""},
      {"///", "/"},
  };
  for (const auto& c : paths) EXPECT_EQ(Composite_locator::normalize_path(c.text), c.normal) << c.text;
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
