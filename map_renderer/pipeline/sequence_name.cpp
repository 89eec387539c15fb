#include "map_renderer/pipeline/sequence_name.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

const Sequence_name Sequence_name::empty_name{std::string()};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
