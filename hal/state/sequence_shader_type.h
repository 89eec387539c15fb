// HAL::Shader_type: the program variants of the vector pipeline's sequence
// shaders. Values are part of the contract (tables index by them).
#pragma once

namespace Kaldo_pelltide {
namespace HAL {

// normal draws a sequence, halo its selection highlight, pick its identifier
// colour for hit testing; 0 is not used.
enum class Shader_type : int { normal = 1, halo = 2, pick = 3 };

}  // namespace HAL
}  // namespace Kaldo_pelltide
