/*
 * Builds one table of shared operators, keyed by the type each reports, and answers lookups from
 * it. Callers reach it through get_instance, which takes a lock; the lookups only read the table
 * and take none.
 */
#include "cim_rasterizer/carto/carto_operator_factory.h"

#include <stdexcept>

#include "cim_rasterizer/carto/carto_operators.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

Common::Mutex Carto_operator_factory::m_instance_lock;
std::shared_ptr<Carto_operator_factory> Carto_operator_factory::instance_;

std::shared_ptr<Carto_operator_factory> Carto_operator_factory::get_instance() {
  Common::Mutex_lock lock(m_instance_lock);
  // If construction throws, the pointer stays null and the next call tries again.
  if (!instance_) instance_ = std::make_shared<Carto_operator_factory>(Private_tag_{});
  return instance_;
}

// The 10 is a starting bucket count, not a limit; the map grows to hold all 21 operators.
Carto_operator_factory::Carto_operator_factory(Private_tag_) : operators_(10) {
  const std::shared_ptr<Carto_operator> all[] = {
      std::make_shared<Operator_add_ctrl_pts>(),   std::make_shared<Operator_arrow>(),
      std::make_shared<Operator_cut_curve>(),      std::make_shared<Operator_dash>(),
      std::make_shared<Operator_jog>(),            std::make_shared<Operator_offset_curve>(),
      std::make_shared<Operator_reverse>(),        std::make_shared<Operator_rotate>(),
      std::make_shared<Operator_tapered_polygon>(), std::make_shared<Operator_wave>(),
      std::make_shared<Operator_along_line>(),     std::make_shared<Operator_at_extremities>(),
      std::make_shared<Operator_decorations>(),    std::make_shared<Operator_inside_polygon>(),
      std::make_shared<Operator_on_line>(),        std::make_shared<Operator_on_point>(),
      std::make_shared<Operator_on_vertices>(),    std::make_shared<Operator_polygon_center>(),
      std::make_shared<Operator_text_on_point>(),  std::make_shared<Operator_text_on_line>(),
      std::make_shared<Operator_text_on_area>()};
  // The key comes from the operator itself. With emplace the first entry wins, so a new operator
  // that repeats a type would be dropped silently.
  for (const std::shared_ptr<Carto_operator>& op : all) operators_.emplace(op->get_operator_type(), op);
}

std::shared_ptr<Carto_operator> Carto_operator_factory::get_operator(Carto_operator::Carto_operator_type type) const {
  auto found = operators_.find(type);
  if (found == operators_.end()) throw std::invalid_argument("unsupported carto operator");
  return found->second;
}

bool Carto_operator_factory::is_operator_supported(Carto_operator::Carto_operator_type type) const {
  // Answers without throwing, so a caller can test a type before get_operator.
  return operators_.count(type) != 0;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
