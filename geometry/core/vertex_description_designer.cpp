// Vertex_description_designer: lookups, merges and removals of attributes.
#include "geometry/core/vertex_description_designer.h"

#include <stdexcept>

#include "geometry/core/vertex_description_hash.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Turns a borrowed description into an owned one, so that paths returning an argument or a default
// hand over a reference just as a table lookup does. The cast only fits the return type.
Vertex_description* add_ref(const Vertex_description* d) {
  intrusive_ptr_add_ref(d);
  return const_cast<Vertex_description*>(d);
}

}  // namespace

Vertex_description* Vertex_description_designer::get_vertex_description(int mask) {
  // The upper bound is 1 << 8 = 256, which rejects bits without a semantics. Mask 0 passes and
  // stands for a description without attributes.
  if (mask < 0 || mask >= (1 << Vertex_description::semantics_count)) throw std::invalid_argument("");
  // Bit 0 is position and bit 1 is z, so masks 1 and 3 are the two permanent descriptions and
  // bypass find_or_create_.
  if (mask == 1) return get_default_description_2D();
  if (mask == 3) return get_default_description_3D();
  return VertexDescriptionHash::get_instance().find_or_create_(mask);
}

Vertex_description* Vertex_description_designer::get_default_description_2D() {
  // The table's own reference keeps the count above zero, so a plain increment is enough here.
  return add_ref(VertexDescriptionHash::get_instance().default_2D_);
}

Vertex_description* Vertex_description_designer::get_default_description_3D() {
  return add_ref(VertexDescriptionHash::get_instance().default_3D_);
}

Vertex_description* Vertex_description_designer::get_merged_vertex_description(const Vertex_description* a,
                                                                               const Vertex_description* b) {
  // Masks 3 (position, z) and 5 (position, m) give 7, which matches neither and needs a lookup; 7
  // and 5 give 7, so a is returned.
  const int mask = a->get_attribute_mask() | b->get_attribute_mask();
  if (mask == a->get_attribute_mask()) return add_ref(a);
  if (mask == b->get_attribute_mask()) return add_ref(b);
  return get_vertex_description(mask);
}

Vertex_description* Vertex_description_designer::get_merged_vertex_description(const Vertex_description* a,
                                                                               Vertex_description::Semantics s) {
  if (a->has_attribute(s)) return add_ref(a);
  return get_vertex_description(a->get_attribute_mask() | (1 << s));
}

Vertex_description* Vertex_description_designer::remove_semantics_from_vertex_description(
    const Vertex_description* a, Vertex_description::Semantics s) {
  // Without s nothing changes and the lookup is skipped. Otherwise its bit is cleared: taking z
  // out of mask 7 gives 7 & ~2 = 5.
  if (!a->has_attribute(s)) return add_ref(a);
  return get_vertex_description(a->get_attribute_mask() & ~(1 << s));
}

void Vertex_description_designer::release_vertex_description(const Vertex_description* d) {
  if (d) Vertex_description::const_release_(d);
}

void Vertex_description_designer::map_attributes(const Vertex_description* source, const Vertex_description* target,
                                                 std::array<int, Vertex_description::semantics_count>& out) {
  // Clears old contents and the entries past the source's attribute count. With source mask 7
  // (position, z, m) and target mask 5 (position, m), out begins 0, -1, 1 and the rest stay -1.
  out.fill(-1);
  for (int i = 0; i < source->get_attribute_count(); ++i)
    out[i] = target->get_attribute_index(source->get_semantics(i));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
