// Index definitions: generated names (IX_, UX_, PK_, the 122-byte base and
// its further trimming, the spatial index name), code 50 for an unnamed
// table, equality and field renames.
#include "geodatabase/schema/index_definition.h"

#include <gtest/gtest.h>

#include <string>

#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Type = Index_definition::Index_type;

// A table definition without its catalog form.
class Plain_table : public Table_definition {
 public:
  explicit Plain_table(const std::string& name) {
    if (!name.empty()) set_name(name);
  }
  void write_(Xml_writer&, bool) const override {}
  void read_(Xml_reader&) override {}
  void get_catalog_dataset_fields_(std::string&, int&, int&, std::string&, std::string&, std::string&, std::string&,
                                   int&) const override {}
};

std::string generated(Plain_table& table, Type type) {
  Index_definition index("", type, "f");
  index.auto_name(table);
  return index.get_name();
}

TEST(Index_definition, generated_names) {
  Plain_table parcels("Parcels");
  EXPECT_EQ(generated(parcels, Type::ordinary), "IX_Prcls_1");
  EXPECT_EQ(generated(parcels, Type::unique), "UX_Prcls_1");
  EXPECT_EQ(generated(parcels, Type::primary_key), "PK_Prcls_1");
  // Taken names count whatever their case and quotes.
  parcels.get_indexes_().emplace_back("IX_Prcls_1", Type::ordinary);
  parcels.get_indexes_().emplace_back("\"ix_prcls_2\"", Type::unique);
  EXPECT_EQ(generated(parcels, Type::ordinary), "IX_Prcls_3");

  // The spatial index is the R*Tree of the first geometry field, taken or not.
  parcels.get_fields_().emplace_back("Name", Value_type::text, 20);
  parcels.get_fields_().emplace_back("Shape", Value_type::geometry, 0);
  parcels.get_fields_().emplace_back("Other", Value_type::geometry, 0);
  parcels.get_indexes_().emplace_back("\"st_spindex__Parcels_Shape\"", Type::spatial);
  EXPECT_EQ(generated(parcels, Type::spatial), "\"st_spindex__Parcels_Shape\"");
  EXPECT_EQ(create_spatial_index_name("\"a\"\"b\"", "c"), "\"st_spindex__a\"\"b_c\"");

  Plain_table unnamed("");
  EXPECT_EQ(error_code_of([&] { generated(unnamed, Type::ordinary); }), 50);
}

TEST(Index_definition, long_table_names_are_trimmed) {
  // 126 bytes without vowels: the base is its first 122.
  const std::string name(126, 'x');
  Plain_table table(name);
  const std::string base(122, 'x');
  EXPECT_EQ(generated(table, Type::ordinary), "IX_" + base + "_1");
  // With _1 to _99 taken the suffix _100 makes room by dropping one byte.
  for (int n = 1; n <= 99; ++n)
    table.get_indexes_().emplace_back("IX_" + base + "_" + std::to_string(n), Type::ordinary);
  const std::string hundredth = generated(table, Type::ordinary);
  EXPECT_EQ(hundredth, "IX_" + base.substr(0, 121) + "_100");
  EXPECT_TRUE(is_valid_name(hundredth));
  table.get_indexes_().emplace_back(hundredth, Type::ordinary);
  EXPECT_EQ(generated(table, Type::ordinary), "IX_" + base.substr(0, 121) + "_101");
}

TEST(Index_definition, equality_and_field_renames) {
  const Index_definition a("IX_T_1", Type::ordinary, "Name", "Area");
  EXPECT_EQ(a, Index_definition("ix_t_1", Type::ordinary, "Name", "Area"));
  EXPECT_NE(a, Index_definition("\"IX_T_1\"", Type::ordinary, "Name", "Area"));
  EXPECT_NE(a, Index_definition("IX_T_1", Type::unique, "Name", "Area"));
  EXPECT_NE(a, Index_definition("IX_T_1", Type::ordinary, "NAME", "Area"));
  EXPECT_NE(a, Index_definition("IX_T_1", Type::ordinary, "Area", "Name"));

  Index_definition index("IX_T_1", Type::ordinary, "NAME", "Area");
  Field_definition field("Name", Value_type::text, 20);
  field.set_name("Title");
  index.field_renamed_(field);
  EXPECT_EQ(index.get_fields(), (std::vector<std::string>{"Title", "Area"}));
  EXPECT_TRUE(does_name_exist({index}, "\"ix_t_1\""));
  EXPECT_FALSE(does_name_exist({index}, "IX_T_2"));
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
