#include "cim_rasterizer/effects/text_placement.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

Property_set* Text_placement::create_instance() const { return new Text_placement(); }

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
