#include "geodatabase/schema/item_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

void Item_definition::set_name(const std::string& name) {
  previous_name_ = name_;
  name_ = name;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
