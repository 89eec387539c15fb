#include "map_renderer/graphic_sequences/graphic_sequence_builder.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

const Symbol_sequence_builder& symbol_sequence_builder() {
  // Never destroyed: stateless, and safe to call from any thread until the
  // very end of the process.
  static const auto* const builder = new Graphic_sequence_builder();
  return *builder;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
