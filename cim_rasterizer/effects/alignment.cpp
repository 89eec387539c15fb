#include "cim_rasterizer/effects/alignment.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

Property_set* Alignment::create_instance() const { return new Alignment(); }

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
