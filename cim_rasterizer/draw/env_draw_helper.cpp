/*
 * Measures a symbol by running the ordinary draw traversal with primitives that merge boxes
 * instead of painting. draw resets the envelope and hands over to the base, whose calls to the
 * draw_ overrides grow it; get_envelope then gives the result of the latest draw. Text and images
 * add nothing to it.
 */
#include "cim_rasterizer/draw/env_draw_helper.h"

#include <utility>

#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/symbol.h"
#include "geometry/model/multi_path.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

constexpr double k_sqrt_2 = 1.4142135623730951;

Geometry::Envelope_2D measure_graphic_envelope(const std::shared_ptr<const Symbol>& symbol,
                                               const std::shared_ptr<Geometry::Geometry>& geometry) {
  // A local helper for each call keeps one measurement from disturbing the envelope of another.
  Env_draw_helper helper;
  helper.draw(std::const_pointer_cast<Symbol>(symbol), geometry);
  return helper.get_envelope();
}

}  // namespace

Env_draw_helper::~Env_draw_helper() = default;

void Env_draw_helper::install_graphic_envelope_measure() { Symbol::set_graphic_envelope_measure(&measure_graphic_envelope); }

void Env_draw_helper::draw(std::shared_ptr<Symbol> symbol, std::shared_ptr<Geometry::Geometry> geometry) {
  // Reset before the symbol is tested, so a null symbol leaves an empty envelope, not the previous
  // result.
  envelope_.set_empty();
  // The qualification is needed: a plain draw would find this overload again and recurse.
  if (symbol) Symbol_draw_helper::draw(symbol, geometry);
}

void Env_draw_helper::draw_solid_fill(const Geometry::Multi_path& path, Color_RGBA) {
  Geometry::Envelope_2D box;
  path.query_envelope(box);
  envelope_.merge(box);
}

void Env_draw_helper::draw_stroke(const Geometry::Multi_path& path, double width, Cap_type cap, Join_type join,
                                  Color_RGBA) {
  if (!(width > 0)) return;
  Geometry::Envelope_2D box;
  path.query_envelope(box);
  if (box.is_empty()) return;
  // width / √2 is the distance to a right-angled corner lying half a width out on both axes: width
  // 10 gives about 7.07, against 5 for the plain half width.
  const double d = cap == Cap_type::square || join == Join_type::miter ? width / k_sqrt_2 : width / 2;
  box.inflate(d, d);
  envelope_.merge(box);
}

void Env_draw_helper::draw_text(const std::string&, const Font_info&, const Text_info&, const Placement&) {}

void Env_draw_helper::draw_image(const std::shared_ptr<Image>&, const Placement&) {}

void Env_draw_helper::draw_marker(const std::shared_ptr<Marker>& marker, const Geometry::Point_2D&,
                                  const Geometry::Transformation_2D& transformation) {
  if (!marker) return;
  Geometry::Envelope_2D box = marker->get_envelope();
  if (box.is_empty()) return;
  transformation.transform(box);
  envelope_.merge(box);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
