/*
 * Drives one GLU tessellator object through polygon, contour and vertex calls, and turns the
 * primitives it reports back into single triangles for the derived class's hooks. Points are
 * stored as floats relative to the polygon's centre; GLU holds their addresses until the polygon
 * ends, and the centre is added again on the way out. Exceptions raised in the output callbacks
 * are parked and leave through end_polygon, while GLU's own errors only set the status. Calls must
 * nest: begin_polygon, then begin_contour, add_point and end_contour for each ring, then
 * end_polygon.
 */
#include "map_renderer/pipeline/tessellation/tessellator.h"

#include <GL/glu.h>

#include <new>
#include <utility>

#include "common/exception.h"
#include "geometry/model/multi_path.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// GLU's codes up to this one are tessellation errors (GLU_TESS_ERROR1..8);
// out of memory (GLU_OUT_OF_MEMORY) is above it.
constexpr unsigned k_last_tess_error = 100159;

// GL primitive types GLU reports.
constexpr unsigned k_triangles = 4;
constexpr unsigned k_triangle_strip = 5;
constexpr unsigned k_triangle_fan = 6;

constexpr const char* k_where_constructor =
    "Kaldo_pelltide::Map_renderer::Tessellator::Tessellator(Kaldo_pelltide::Map_renderer::Tessellator::Winding_rule)";
constexpr const char* k_where_alloc = "float* Kaldo_pelltide::Map_renderer::Tessellator::alloc_next_point_and_advance_()";

// GLU stores every callback as one generic function type, so the compiler can't check that a
// signature fits the constant it is registered under.
template <class F>
_GLUfuncptr glu_callback(F* f) {
  return reinterpret_cast<_GLUfuncptr>(f);
}

}  // namespace

void Tessellator::glu_tess_deleter::operator()(GLUtesselator* tess) const { gluDeleteTess(tess); }

Tessellator::Tessellator(Winding_rule rule) : m_tess(gluNewTess()), m_winding_rule(rule) {
  if (!m_tess) throw std::make_shared<Common::Exception>("Failed to create tessellator", 0, k_where_constructor);
  GLUtesselator* tess = m_tess.get();
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, glu_callback(&callback_begin_data_));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, glu_callback(&callback_vertex_data_));
  gluTessCallback(tess, GLU_TESS_END_DATA, glu_callback(&callback_end_data_));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, glu_callback(&callback_combine_data_));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, glu_callback(&callback_error_data_));
  gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
  set_winding_rule(rule);
  m_point_index = 0;
  Tessellator::reset_();
}

// The hooks are pure virtual and the derived part is already gone here, so abandoning with output
// ignored keeps GLU's last callbacks away from them.
Tessellator::~Tessellator() {
  // GLU must be idle before it is deleted, or it reports into a half
  // destroyed object.
  if (m_in_polygon) abandon_polygon_();
  m_point_blocks.clear();
}

void Tessellator::set_winding_rule(Winding_rule rule) {
  m_winding_rule = rule;
  gluTessProperty(m_tess.get(), GLU_TESS_WINDING_RULE, GLdouble(unsigned(rule)));
}

void Tessellator::reset_() {
  m_centre = Geometry::Point_3D(0, 0, 0);
  m_status = status_ok;
  m_primitive = 0;
  m_vertex_slot = 0;
}

// Rings of one or two vertices are skipped. A nonzero status stops the feeding early, but the
// contour and the polygon are still ended, so GLU goes idle and a parked exception gets thrown.
int Tessellator::tesselate(const Geometry::Multi_path& polygon) {
  Geometry::Envelope_3D envelope;
  polygon.query_loose_envelope(envelope);
  try {
    begin_polygon(envelope);
    for (int path = 0, count = polygon.get_path_count(); path < count; ++path) {
      const int start = polygon.get_path_start(path), end = polygon.get_path_end(path);
      if (end - start <= 2) continue;
      begin_contour();
      for (int i = start; i < end; ++i) {
        if (add_point(polygon.get_xyz(i)) != 0) break;
      }
      if (end_contour() != 0) break;
    }
    end_polygon();
  } catch (...) {
    abandon_polygon_();
    throw;
  }
  return m_status;
}

int Tessellator::begin_polygon(const Geometry::Envelope_3D& envelope) {
  if (m_in_polygon) abandon_polygon_();
  // Runs before the centre is computed because it zeroes it. The call is virtual, so an override
  // must also run this base version or the old status and vertex slot would carry over.
  reset_();
  m_pending = nullptr;
  m_ignoring_output = false;
  if (!envelope.is_empty()) {
    m_centre.x = (envelope.xmin + envelope.xmax) * 0.5;
    m_centre.y = (envelope.ymin + envelope.ymax) * 0.5;
    // A polygon without z has an empty z range: its z values are all 0.
    m_centre.z = envelope.is_empty_z() ? 0.0 : (envelope.zmin + envelope.zmax) * 0.5;
  }
  gluTessBeginPolygon(m_tess.get(), this);
  m_in_polygon = true;
  return m_status;
}

int Tessellator::begin_contour() {
  gluTessBeginContour(m_tess.get());
  m_in_contour = true;
  return m_status;
}

int Tessellator::end_contour() {
  gluTessEndContour(m_tess.get());
  m_in_contour = false;
  return m_status;
}

int Tessellator::end_polygon() {
  gluTessEndPolygon(m_tess.get());
  m_in_polygon = false;
  m_in_contour = false;
  // GLU is done with the point addresses only now. Rewinding before the rethrow leaves the storage
  // ready for the next polygon even when an exception leaves here.
  rewind_point_storage_();
  rethrow_pending_();
  return m_status;
}

int Tessellator::add_point(const Geometry::Point_3D& point) {
  float* q = alloc_next_point_and_advance_();
  // Subtracting in double before narrowing keeps the detail: 13000000.25 as a float loses its .25,
  // but relative to a centre of 13000000 it is exactly 0.25.
  q[0] = float(point.x - m_centre.x);
  q[1] = float(point.y - m_centre.y);
  q[2] = float(point.z - m_centre.z);
  // GLU copies the coordinates (in double); the address is the vertex's
  // data, handed back in the vertex callback.
  GLdouble location[3] = {q[0], q[1], q[2]};
  gluTessVertex(m_tess.get(), location, q);
  return m_status;
}

// Blocks are separate allocations, so growing the vector never moves points GLU already refers to.
// A block holds 3072 floats, a multiple of 3, so no point straddles two: index 3069 fills the end
// of block 0, and 3072 starts block 1 at offset 0. The index advances only once the block exists.
float* Tessellator::alloc_next_point_and_advance_() {
  const int i = m_point_index;
  const std::size_t block = std::size_t(i / floats_per_block);
  if (block == m_point_blocks.size()) {
    std::unique_ptr<float[]> fresh(new (std::nothrow) float[floats_per_block]);
    if (!fresh) throw std::make_shared<Common::Exception>("Tessellator - memory allocation failed", 0, k_where_alloc);
    m_point_blocks.push_back(std::move(fresh));
  } else if (block > m_point_blocks.size()) {
    throw std::make_shared<Common::Exception>("Tessellator - internal error, coordinate index out of range", 0,
                                              k_where_alloc);
  }
  m_point_index += 3;
  return m_point_blocks[block].get() + i % floats_per_block;
}

void Tessellator::rewind_point_storage_() {
  m_point_index = 0;
  if (m_point_blocks.size() > kept_point_blocks) m_point_blocks.resize(kept_point_blocks);
}

void Tessellator::abandon_polygon_() {
  // Must come first, since ending the polygon makes GLU run the callbacks. It stays set until the
  // next begin_polygon.
  m_ignoring_output = true;
  if (m_in_contour) gluTessEndContour(m_tess.get());
  if (m_in_polygon) gluTessEndPolygon(m_tess.get());
  m_in_contour = false;
  m_in_polygon = false;
  m_pending = nullptr;
  rewind_point_storage_();
}

void Tessellator::rethrow_pending_() {
  if (!m_pending) return;
  std::exception_ptr pending = std::move(m_pending);
  // Cleared before throwing, so the same failure can't surface again with a later polygon.
  m_pending = nullptr;
  std::rethrow_exception(pending);
}

template <class F>
void Tessellator::guarded_(F f) {
  if (m_ignoring_output) return;
  try {
    f();
  } catch (...) {
    m_pending = std::current_exception();
    m_ignoring_output = true;
  }
}

void Tessellator::callback_begin_(unsigned type) {
  m_primitive = type;
  m_vertex_slot = 0;
}

void Tessellator::callback_end_() {
  m_primitive = 0;
  m_vertex_slot = 0;
}

// Slots 0 and 1 fill first, and each vertex reaching slot 2 completes a triangle. For vertices a,
// b, c, d a strip gives abc and bcd, a fan abc and acd. In both the slot stays at 2, so one more
// vertex is enough for the next triangle; separate triangles start again at slot 0.
void Tessellator::callback_vertex_(float* point) {
  const Geometry::Point_3D p(double(point[0]) + m_centre.x, double(point[1]) + m_centre.y,
                             double(point[2]) + m_centre.z);
  construct_triangle_vertex_(m_vertex_slot, p);
  if (m_vertex_slot < 2) {
    ++m_vertex_slot;
    return;
  }
  triangle_ready_();
  switch (m_primitive) {
    case k_triangle_strip:
      // The next vertex makes a triangle with the last two, in arrival order.
      move_triangle_vertex_(0, 1);
      move_triangle_vertex_(1, 2);
      break;
    case k_triangle_fan:
      move_triangle_vertex_(1, 2);
      break;
    case k_triangles:
      m_vertex_slot = 0;
      break;
    default:
      m_status = status_unknown_primitive;
      break;
  }
}

void Tessellator::callback_combine_(const double* coordinates, float** out) {
  // Already relative to the centre: GLU saw only relative coordinates.
  float* q = alloc_next_point_and_advance_();
  q[0] = float(coordinates[0]);
  q[1] = float(coordinates[1]);
  q[2] = float(coordinates[2]);
  *out = q;
}

void Tessellator::callback_error_(unsigned code) {
  // Codes below 100159 all become -2; a higher one, such as out of memory, is returned unchanged.
  m_status = code < k_last_tess_error ? status_tessellation_error : int(code);
}

void Tessellator::callback_begin_data_(unsigned type, void* data) {
  auto* self = static_cast<Tessellator*>(data);
  self->guarded_([&] { self->callback_begin_(type); });
}

void Tessellator::callback_vertex_data_(void* point, void* data) {
  auto* self = static_cast<Tessellator*>(data);
  self->guarded_([&] { self->callback_vertex_(static_cast<float*>(point)); });
}

void Tessellator::callback_end_data_(void* data) {
  auto* self = static_cast<Tessellator*>(data);
  self->guarded_([&] { self->callback_end_(); });
}

void Tessellator::callback_combine_data_(double coordinates[3], void* /*neighbours*/[4], float /*weights*/[4],
                                         void** out, void* data) {
  // A point carries nothing but its coordinates: neighbours and weights are
  // not used. Without an out point GLU stops with an error.
  auto* self = static_cast<Tessellator*>(data);
  *out = nullptr;
  self->guarded_([&] {
    float* q = nullptr;
    self->callback_combine_(coordinates, &q);
    *out = q;
  });
}

// Not guarded, as it only stores a number: errors still reach the status while other output is
// ignored.
void Tessellator::callback_error_data_(unsigned code, void* data) {
  if (data == nullptr) return;
  static_cast<Tessellator*>(data)->callback_error_(code);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
