// Tessellator: feeds the paths of a polygon to GLU's polygon tessellator and
// hands every triangle it reports (separate, strip or fan), vertex by vertex,
// to the hooks of a derived class. Coordinates go to GLU relative to the
// centre of the polygon's envelope. One polygon at a time, one thread at a
// time; no locks.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

#include "geometry/core/envelope_3d.h"
#include "geometry/core/point_3d.h"

class GLUtesselator;  // GLU's tessellator object (GL/glu.h)

namespace Kaldo_pelltide {
namespace Geometry {
class Multi_path;
}
namespace Map_renderer {

class Tessellator {
 public:
  // GLU's winding-rule constants, handed to GLU unchanged.
  enum class Winding_rule : unsigned {
    odd = 100130,
    nonzero = 100131,
    positive = 100132,
    negative = 100133,
    abs_geq_two = 100134,
  };
  // m_status values besides GLU's own out-of-memory code.
  static constexpr int status_ok = 0;
  static constexpr int status_tessellation_error = -2;
  static constexpr int status_unknown_primitive = -3;

  // Points per storage block, and the blocks kept for the next polygon once
  // one has ended (a larger polygon's extra blocks are freed).
  static constexpr int points_per_block = 1024;
  static constexpr int floats_per_block = 3 * points_per_block;
  static constexpr std::size_t kept_point_blocks = 4;

  struct glu_tess_deleter {
    void operator()(GLUtesselator* tess) const;
  };

  // Creates the GLU object and registers the callbacks. Throws
  // std::shared_ptr<Common::Exception> "Failed to create tessellator" when
  // GLU gives none.
  explicit Tessellator(Winding_rule rule);
  Tessellator(const Tessellator&) = delete;
  Tessellator& operator=(const Tessellator&) = delete;
  virtual ~Tessellator();

  void set_winding_rule(Winding_rule rule);
  Winding_rule winding_rule() const { return m_winding_rule; }

  // Tessellates every path of more than two vertices as one ring of one
  // polygon (closed or not). Returns m_status: 0, -2 for a tessellation
  // error, -3 for a primitive other than triangles, strips and fans, or
  // GLU's out-of-memory code. Throws what the hooks or the point storage
  // threw; the GLU object is then idle again.
  virtual int tesselate(const Geometry::Multi_path& polygon);
  // The steps of tesselate; each returns m_status after its GLU call.
  // begin_polygon clears the previous polygon's state.
  virtual int begin_polygon(const Geometry::Envelope_3D& envelope);
  virtual int begin_contour();
  virtual int end_contour();
  // GLU reports the triangles from here. The point storage is rewound once
  // it returns: the points are needed only until then.
  virtual int end_polygon();
  virtual int add_point(const Geometry::Point_3D& point);

  int status() const { return m_status; }
  // Floats handed out from the point storage for the polygon under way, and
  // the blocks the storage holds.
  int point_index() const { return m_point_index; }
  std::size_t point_block_count() const { return m_point_blocks.size(); }

 protected:
  // Vertex slot (0 to 2) of the current triangle is point, in map units.
  virtual void construct_triangle_vertex_(unsigned slot, const Geometry::Point_3D& point) = 0;
  // Copies triangle vertex from into slot to.
  virtual void move_triangle_vertex_(unsigned to, unsigned from) = 0;
  // Slots 0, 1 and 2 form a triangle: 0 used, -1 dropped.
  virtual int triangle_ready_() = 0;
  // Clears the per-polygon state; the point storage is not touched.
  virtual void reset_();

 private:
  // Three floats that stay at their address until end_polygon has returned.
  float* alloc_next_point_and_advance_();
  void rewind_point_storage_();
  // Ends the GLU polygon under way with its output ignored.
  void abandon_polygon_();

  void callback_begin_(unsigned type);
  void callback_vertex_(float* point);
  void callback_end_();
  void callback_combine_(const double* coordinates, float** out);
  void callback_error_(unsigned code);
  // Registered with GLU; the last argument is the tessellator (GLU's
  // polygon data). Nothing they call unwinds through GLU: a failure is kept
  // and thrown once the GLU call has returned.
  static void callback_begin_data_(unsigned type, void* data);
  static void callback_vertex_data_(void* point, void* data);
  static void callback_end_data_(void* data);
  static void callback_combine_data_(double coordinates[3], void* neighbours[4], float weights[4], void** out,
                                     void* data);
  static void callback_error_data_(unsigned code, void* data);
  template <class F>
  void guarded_(F f);
  void rethrow_pending_();

  std::unique_ptr<GLUtesselator, glu_tess_deleter> m_tess;  // never null once constructed
  Winding_rule m_winding_rule;
  int m_point_index = 0;
  std::vector<std::unique_ptr<float[]>> m_point_blocks;
  int m_status = status_ok;
  unsigned m_primitive = 0;  // 4 triangles, 5 strip, 6 fan; 0 outside
  Geometry::Point_3D m_centre;
  unsigned m_vertex_slot = 0;
  // GLU state of the polygon under way, for abandon_polygon_.
  bool m_in_polygon = false;
  bool m_in_contour = false;
  // A failure raised inside a GLU call; the callbacks ignore GLU's output
  // while it is set.
  std::exception_ptr m_pending;
  bool m_ignoring_output = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
