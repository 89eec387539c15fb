#include "geodatabase/schema/item_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

void Item_definition::set_name(const std::string& name) {
  previous_name_ = name_;
  name_ = name;
}

void set_plain_catalog_dataset_fields(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                      std::string& info2, std::string& text1, std::string& text2, int& properties,
                                      int properties_value) {
  path.clear();
  subtype1 = -1;
  subtype2 = -1;
  info1.clear();
  info2.clear();
  text1.clear();
  text2.clear();
  properties = properties_value;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
