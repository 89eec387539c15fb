// Field definitions: the flags each constructor and type gives, the schema
// rules with their codes (19, 39, 87), subtype domains and defaults,
// equality and assignment with their case rules, and string_to_number.
#include "geodatabase/schema/field_definition.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "geodatabase/schema/spatial_ref.h"
#include "tests/geodatabase/geodatabase_test_support.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geometry_type = Field_definition::Geometry_type;
using Test_support::expect_throw_with_message;

TEST(Field_definition, flags_by_constructor_and_type) {
  struct Case {
    Value_type type;
    bool nullable, editable, deletable;
  } cases[] = {
      {Value_type::object_id, false, false, false},
      {Value_type::global_id, false, false, true},
      {Value_type::text, true, true, true},
      {Value_type::geometry, true, true, true},
  };
  for (const Case& c : cases) {
    // This constructor derives the flags from the type: an object id loses all three, a global id
    // stays deletable, and text and geometry keep all three.
    const Field_definition f("f", c.type, 0);
    EXPECT_EQ(f.get_nullable(), c.nullable) << int(c.type);
    EXPECT_EQ(f.get_editable(), c.editable) << int(c.type);
    EXPECT_EQ(f.get_deletable(), c.deletable) << int(c.type);
    // The Nullable constructor leaves editable and deletable set for any type.
    const Field_definition g("g", c.type, Nullable::not_nullable, 0);
    EXPECT_FALSE(g.get_nullable());
    EXPECT_TRUE(g.get_editable() && g.get_deletable());
  }
  Field_definition f("f", Value_type::int32, 0);
  // Changing the type of an existing field applies the same flags as constructing it with that
  // type, so set_type can take away flags the field had before.
  f.set_type(Value_type::object_id);
  EXPECT_FALSE(f.get_nullable() || f.get_editable() || f.get_deletable());
  Field_definition g("g", Value_type::int32, 0);
  g.set_type(Value_type::global_id);
  EXPECT_FALSE(g.get_nullable() || g.get_editable());
  EXPECT_TRUE(g.get_deletable());

  // The geometry constructor sets the type itself and takes a spatial reference code as its last
  // argument, where the others take a width. Storage is ogc unless changed.
  const Field_definition shape("Shape", Geometry_type::polygon, 4326);
  EXPECT_EQ(shape.get_type(), Value_type::geometry);
  EXPECT_EQ(shape.get_spatial_reference_code(), 4326);
  EXPECT_EQ(shape.get_geometry_storage(), Geometry_storage::ogc);
  EXPECT_NE(shape.get_spatial_reference_text().find("WGS"), std::string::npos);
  // A field built without a spatial reference returns a null pointer here, so callers must check
  // it before use.
  EXPECT_EQ(Field_definition("t", Value_type::text, 10).get_spatial_reference(), nullptr);
}

TEST(Field_definition, schema_rules_and_their_codes) {
  Field_definition gid("gid", Value_type::global_id, 0);
  // A global id field cannot be made nullable. Setting the flag to false, which it already holds,
  // passes, as the -1 for "no error" shows.
  EXPECT_EQ(error_code_of([&] { gid.set_nullable(true); }), 39);
  EXPECT_EQ(error_code_of([&] { gid.set_nullable(false); }), -1);

  Field_definition small("s", Value_type::int16, 0);
  small.set_default_value(Row_value(short(3)));
  // A default must have the field's exact type: 7 would fit an int16 but is an int, so it gives
  // 19. The next line shows that the refused call left the earlier default of 3 in place. Defaults
  // for a subtype are checked the same way.
  EXPECT_EQ(error_code_of([&] { small.set_default_value(Row_value(7)); }), 19);
  EXPECT_EQ(short(small.get_default_value()), 3);
  EXPECT_EQ(error_code_of([&] { small.set_default_value_for_subtype(1, Row_value("x")); }), 19);
  // Geometry storage can't be set on this int16 field; the call gives 87.
  EXPECT_EQ(error_code_of([&] { small.set_geometry_storage(Geometry_storage::declared); }), 87);
  small.remove_default_value();
  EXPECT_TRUE(small.get_default_value().is_null());
}

TEST(Field_definition, subtype_domains_and_defaults_have_no_fall_back) {
  Field_definition f("f", Value_type::int32, 0);
  // The field-wide domain and default are set so that a fall back would show: subtype 3 has
  // neither of its own and must still give an empty name and a null value, not "Whole" and 5.
  f.set_domain("Whole");
  f.set_default_value(Row_value(5));
  // Subtype 7 is set before 2, yet the list below is {2, 7}: subtypes come back in ascending
  // order, not in the order they were added.
  f.set_domain_for_subtype(7, "Seven");
  f.set_domain_for_subtype(2, "Two");
  f.set_default_value_for_subtype(2, Row_value(20));
  EXPECT_EQ(f.get_domain_for_subtype(3), "");
  EXPECT_TRUE(f.get_default_value_for_subtype(3).is_null());
  EXPECT_EQ(f.get_domain_for_subtype(7), "Seven");
  EXPECT_EQ(int(f.get_default_value_for_subtype(2)), 20);
  EXPECT_EQ(f.get_subtypes_for_domains(), (std::vector<int>{2, 7}));
  f.remove_domain_from_subtype(7);
  EXPECT_EQ(f.get_subtypes_for_domains(), (std::vector<int>{2}));
  // Drops the domains and defaults of the subtypes together but leaves the field-wide domain
  // alone.
  f.remove_subtypes();
  EXPECT_TRUE(f.get_subtypes_for_domains().empty());
  EXPECT_TRUE(f.get_default_value_for_subtype(2).is_null());
  EXPECT_EQ(f.get_domain(), "Whole");
}

TEST(Field_definition, rename_tracking) {
  Field_definition f("Name", Value_type::text, 50);
  EXPECT_FALSE(f.is_renamed_());
  EXPECT_EQ(f.get_original_name_(), "Name");
  f.set_name("Title");
  // The original name is the one before the latest rename, not the first one. After Name, Title
  // and Heading it is "Title".
  f.set_name("Heading");
  EXPECT_TRUE(f.is_renamed_());
  EXPECT_EQ(f.get_original_name_(), "Title");
  // A copy keeps the pending rename.
  EXPECT_EQ(Field_definition(f).get_original_name_(), "Title");
  // Clearing makes the current name the original one, so "Heading" becomes the starting point for
  // later renames.
  f.clear_change_tracking_();
  EXPECT_EQ(f.get_original_name_(), "Heading");
}

TEST(Field_definition, equality) {
  const Field_definition base("Name", Value_type::text, 50);
  // Returns a changed copy of base, so a row below differs from base just by what its lambda does.
  auto with = [&](auto change) {
    Field_definition f = base;
    change(f);
    return f;
  };
  // Names compare without regard to case and a width of 0 matches any width, so "NAME" with 0
  // equals "Name" with 50, while 60 does not. Base has no domain, so the "domain case" row
  // compares a set domain with none; letter case in domains is tested further down.
  struct Case {
    const char* what;
    Field_definition other;
    bool equal;
  } cases[] = {
      {"width 0", Field_definition("NAME", Value_type::text, 0), true},
      {"other width", Field_definition("Name", Value_type::text, 60), false},
      {"other type", Field_definition("Name", Value_type::int32, 50), false},
      {"domain case", with([](Field_definition& f) { f.set_domain("names"); }), false},
      {"nullable", with([](Field_definition& f) { f.set_nullable(false); }), false},
      {"default", with([](Field_definition& f) { f.set_default_value(Row_value("x")); }), false},
      {"shape type", with([](Field_definition& f) { f.set_shape_type(Geometry_type::point); }), false},
      {"renamed back", with([](Field_definition& f) {
         // The name ends as "name", equal to "Name" apart from case. The pending rename left
         // behind by the two calls does not count in equality.
         f.set_name("x");
         f.set_name("name");
       }),
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(base == c.other, c.equal) << c.what;

  // The field-wide domain name compares without regard to case, unlike the domain names of
  // subtypes below.
  Field_definition a = with([](Field_definition& f) { f.set_domain("Names"); });
  Field_definition b = with([](Field_definition& f) { f.set_domain("NAMES"); });
  EXPECT_EQ(a, b);
  a.set_domain_for_subtype(1, "Short");
  b.set_domain_for_subtype(1, "SHORT");
  EXPECT_NE(a, b);  // subtype domains compare case-sensitively
  b.set_domain_for_subtype(1, "Short");
  EXPECT_EQ(a, b);
  // Only a now has a default for subtype 1, which is enough to make the fields differ.
  a.set_default_value_for_subtype(1, Row_value("a"));
  EXPECT_NE(a, b);

  // Spatial references: the same well-known id, or not compared when one
  // field has none.
  const Field_definition wgs("Shape", Geometry_type::point, 4326);
  const Field_definition mercator("Shape", Geometry_type::point, 3857);
  Field_definition bare("SHAPE", Value_type::geometry, 0);
  // The shape type takes part in equality, so it has to match; that leaves the spatial reference
  // as the difference being tested.
  bare.set_shape_type(Geometry_type::point);
  EXPECT_NE(wgs, mercator);
  EXPECT_EQ(wgs, bare);
}

TEST(Field_definition, assignment_keeps_upper_case_names_and_widths) {
  // When the names differ only in case, the mixed-case "Shape" survives in both directions: it
  // replaces "SHAPE" but is not replaced by it. A different name is taken over as it is.
  struct Case {
    const char* target;
    const char* source;
    const char* result;
  } cases[] = {{"SHAPE", "Shape", "Shape"}, {"Shape", "SHAPE", "Shape"}, {"Shape", "Other", "Other"}};
  for (const Case& c : cases) {
    Field_definition target(c.target, Value_type::text, 40);
    // A source width of 0 does not overwrite the target's 40. The source with width 8 further down
    // does replace the target's 0.
    const Field_definition source(c.source, Value_type::text, 0);
    target = source;
    EXPECT_EQ(target.get_name(), c.result) << c.target << " = " << c.source;
    EXPECT_EQ(target.get_width(), 40);
  }
  Field_definition target("t", Value_type::int32, 0);
  target.set_default_value(Row_value(1));
  Field_definition source("t", Value_type::int32, 8);
  source.set_domain_for_subtype(3, "D");
  target = source;
  // Assignment also carries over what the source lacks: the target's default of 1 is gone because
  // the source has none.
  EXPECT_TRUE(target.get_default_value().is_null());
  EXPECT_EQ(target.get_domain_for_subtype(3), "D");
  EXPECT_EQ(target.get_width(), 8);
}

TEST(String_to_number, reads_the_leading_number) {
  // Parsing skips leading spaces and stops at the first character that is not part of the number,
  // so "255)" gives 255.
  EXPECT_EQ(string_to_number<int>("255)"), 255);
  EXPECT_EQ(string_to_number<int>("  -7"), -7);
  // Text without a leading number fails, and so does 99999999999, which is above the int maximum
  // of 2147483647. The input itself is the message expected in the exception.
  for (const char* bad : {"abc", "", "99999999999"})
    expect_throw_with_message<std::runtime_error>([&] { string_to_number<int>(bad); }, bad);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
