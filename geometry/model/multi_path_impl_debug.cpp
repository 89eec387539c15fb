// Multi_path_impl: a readable text dump of a geometry and the reading back of
// its paths, for debugging.
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/model/multi_path_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Dumps a geometry as text and rebuilds paths from such text. The writer puts labelled header
// lines first, then for each path a line beginning with "path" and one "x y" line per vertex. The
// reader clears the geometry and feeds those lines to start_path, line_to and
// close_path_with_line, so only planar coordinates and closedness come back, while other
// attributes appear in the dump just as ranges. The writer indexes this table by the numeric value
// of the semantics, so its order must follow that enumeration.
const char* const semantics_names_[] = {"position", "z", "m", "id", "normal", "texture_1D", "texture_2D", "texture_3D"};

}  // namespace

void Multi_path_impl::save_to_text_file_dbg(const char* file_name) const {
  if (file_name == nullptr) throw std::invalid_argument("");
  std::ofstream out(file_name);
  if (!out) throw_geometry_exception(Geometry_exception::Reason::io_error);
  // With this many digits a finite double reads back as exactly the same value.
  out.precision(std::numeric_limits<double>::max_digits10);
  out << (polygon_ ? "polygon" : "polyline") << '\n'
      << "area " << calculate_area_2D() << '\n'
      << "length " << calculate_length_2D() << '\n'
      << "points " << get_point_count() << '\n'
      << "paths " << get_path_count() << '\n';
  Envelope_2D box;
  query_envelope(box);
  out << "envelope " << box << '\n';
  const Vertex_description* d = get_description();
  // Attribute 0 is the position, whose range the envelope line already gives.
  for (int a = 1; a < d->get_attribute_count(); ++a) {
    const Semantics s = d->get_semantics(a);
    for (int k = 0, n = Vertex_description::get_component_count(s); k < n; ++k)
      out << semantics_names_[s] << ' ' << k << ' ' << query_interval(s, k) << '\n';
  }
  for (int p = 0, n = get_path_count(); p < n; ++p) {
    out << "path " << p << " size " << get_path_size(p) << " closed " << (is_closed_path(p) ? 1 : 0) << " area "
        << calculate_ring_area_2D(p) << " length " << calculate_path_length_2D(p) << '\n';
    for (int v = get_path_start(p), end = get_path_end(p); v < end; ++v) {
      const Point_2D xy = get_xy(v);
      out << xy.x << ' ' << xy.y << '\n';
    }
  }
  if (!out) throw_geometry_exception(Geometry_exception::Reason::io_error);
}

void Multi_path_impl::load_from_text_file_dbg(const char* file_name) {
  if (file_name == nullptr) throw std::invalid_argument("");
  std::ifstream in(file_name);
  if (!in) throw_geometry_exception(Geometry_exception::Reason::io_error);
  // Cleared only once the file is open, so a failed open leaves the geometry as it was.
  set_empty();
  // Every "path" line starts a path; the lines of two numbers after it are its
  // vertices; everything else is the dump's header and is skipped.
  std::string line;
  bool in_path = false, closed = false, started = false;
  // Without the started test, a path line with no vertices could close the path before it.
  auto finish_path = [&] {
    if (started && closed) close_path_with_line();
    started = false;
  };
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "path") {
      finish_path();
      in_path = true;
      std::string key;
      int index = 0, value = 0;
      closed = false;
      fields >> index;
      // Values are read as integers, so a fraction ends the loop: "area 0.5" yields 0, then ".5"
      // becomes a key and "length" fails as its value. The closed entry must therefore stay ahead
      // of area in the dump.
      while (fields >> key >> value)
        if (key == "closed") closed = value != 0;
      continue;
    }
    if (!in_path) continue;
    std::istringstream coords(line);
    double x, y;
    if (!(coords >> x >> y)) continue;
    if (!started) {
      start_path(x, y);
      started = true;
    } else {
      line_to(x, y);
    }
  }
  // No further path line follows the last path, so it is closed here.
  finish_path();
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
