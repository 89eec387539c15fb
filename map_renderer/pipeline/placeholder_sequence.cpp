#include "map_renderer/pipeline/placeholder_sequence.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Placeholder_sequence> Placeholder_sequence::create(const std::string& resource_name,
                                                                   Sequence_type stands_for) {
  return std::make_shared<Placeholder_sequence>(Private_key(), resource_name, stands_for);
}

// The base gets a null mosaic, no vertices and identifier 0, which the pick table treats as not
// pickable.
Placeholder_sequence::Placeholder_sequence(Private_key, const std::string& resource_name, Sequence_type stands_for)
    : Sequence(nullptr, zero_zero, -1.0, Z_order(0, 0, 0), Cim_rasterizer::Color_RGBA(), 0, 0),
      m_resource_name(resource_name),
      m_stands_for(stands_for) {}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
