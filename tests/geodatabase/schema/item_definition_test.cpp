// Item definitions: a new definition, name-change tracking through set_name,
// copies that carry no pending rename, and clear_change_tracking_.
#include "geodatabase/schema/item_definition.h"

#include <gtest/gtest.h>

#include <string>

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

class Folder_definition : public Item_definition {
 public:
  using Item_definition::Item_definition;
  Item_type get_item_type() const override { return Item_type::folder; }
  void write_(Xml_writer&, bool) const override {}
  void read_(Xml_reader&) override {}
  void get_catalog_dataset_fields_(std::string&, int&, int&, std::string&, std::string&, std::string&, std::string&,
                                   int&) const override {}
};

TEST(Item_definition, name_change_tracking) {
  Folder_definition fresh;
  EXPECT_EQ(fresh.get_dataset_id(), -1);
  EXPECT_EQ(fresh.get_name(), "");
  EXPECT_EQ(fresh.get_original_name_(), "");
  EXPECT_FALSE(fresh.get_change_tracked());

  Folder_definition d("a");
  EXPECT_EQ(d.get_original_name_(), "a");
  d.set_dataset_id_(12);
  d.set_change_tracked(true);
  d.set_name("b");
  EXPECT_EQ(d.get_original_name_(), "a");
  d.set_name("c");
  EXPECT_EQ(d.get_original_name_(), "b");

  // A copy carries id, name and flag, but no pending rename.
  const Folder_definition copy(d);
  EXPECT_EQ(copy.get_dataset_id(), 12);
  EXPECT_TRUE(copy.get_change_tracked());
  EXPECT_EQ(copy.get_original_name_(), "c");
  Folder_definition moved(std::move(d));
  EXPECT_EQ(moved.get_name(), "c");
  EXPECT_EQ(moved.get_original_name_(), "c");

  Folder_definition e("x");
  e.set_name("y");
  e.clear_change_tracking_();
  EXPECT_EQ(e.get_original_name_(), "y");
  EXPECT_EQ(get_type(e), Item_type::folder);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
