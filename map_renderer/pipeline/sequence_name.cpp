#include "map_renderer/pipeline/sequence_name.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

const Sequence_name Sequence_name::empty_name = Sequence_name::lasting("");

Sequence_name Sequence_name::lasting(const char* name) {
  // Never freed: an empty owner leaves copying and dropping the pointer
  // without atomic operations.
  const auto* kept = new std::string(name);
  return Sequence_name(std::shared_ptr<const std::string>(std::shared_ptr<const std::string>(), kept));
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
