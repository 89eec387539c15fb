// Test access to the label layer's clock: tests move the time of the last
// view change back to reach the 150 ms stillness rule without waiting. The
// member is private; this struct is the layer's friend.
#pragma once

#include "map_renderer/graphics/label_layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

struct Label_layer_test_access {
  static void age_last_extent_change(Label_layer& layer, double seconds) { layer.age_last_extent_change_(seconds); }
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
