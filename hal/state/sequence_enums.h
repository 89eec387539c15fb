// The enumerations through which the vector pipeline's sequences and graphic
// buffers name device-level choices: index-buffer kind, halo style,
// orientation mode and vertex format. Values are part of the contract.
#pragma once

namespace Kaldo_pelltide {
namespace HAL {

// A graphic buffer's kind: vertex ranges only, or 16- or 32-bit indices.
enum class Buffer_type : int { no_index = 0, index_16 = 1, index_32 = 2 };

// A sequence draws its halo exactly when the style is halo (1).
enum class Halo_symbol_style : int { none = 0, halo = 1 };

// 1: the orientation angle is relative to the screen; 0: the map's rotation
// is added when drawing.
enum class Orientation_mode : int { map = 0, screen = 1 };

// The vertex formats of the sequence kinds.
enum class Vertex_attributes_format : int { placeholder = 0, point = 1, line = 2, area = 3 };

}  // namespace HAL
}  // namespace Kaldo_pelltide
