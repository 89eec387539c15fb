// Vertex_description_designer: the only factory of vertex descriptions.
// Every function that returns a description returns it with one reference
// that the caller owns and gives back with release_vertex_description.
// All functions may be called from any thread.
#pragma once

#include <array>

#include "geometry/core/vertex_description.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Vertex_description_designer {
 public:
  /// The interned description of an attribute mask (bit s for semantics s).
  /// Requires: 0 <= mask < 256, else std::invalid_argument.
  static Vertex_description* get_vertex_description(int mask);
  /// Position only; permanent, no lock taken.
  static Vertex_description* get_default_description_2D();
  /// Position and z; permanent, no lock taken.
  static Vertex_description* get_default_description_3D();
  /// The description of the union of a's and b's attributes (a or b itself
  /// when the other adds nothing).
  static Vertex_description* get_merged_vertex_description(const Vertex_description* a, const Vertex_description* b);
  /// a with s added (a itself when s is present).
  static Vertex_description* get_merged_vertex_description(const Vertex_description* a,
                                                           Vertex_description::Semantics s);
  /// a without s (a itself when s is absent).
  static Vertex_description* remove_semantics_from_vertex_description(const Vertex_description* a,
                                                                      Vertex_description::Semantics s);
  /// Gives back one reference; null is ignored.
  static void release_vertex_description(const Vertex_description* d);
  /// out[i], for each attribute position i of source, is the position of the
  /// same semantics in target (-1 when target lacks it); other entries -1.
  static void map_attributes(const Vertex_description* source, const Vertex_description* target,
                             std::array<int, Vertex_description::semantics_count>& out);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
