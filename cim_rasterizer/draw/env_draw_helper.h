// Env_draw_helper: the draw traversal that paints nothing and merges the
// extent of every fill, stroke and marker primitive into one envelope, in the
// coordinates of the primitives' paths. Symbol::get_graphic_envelope measures
// with it. One thread per helper, as for every draw helper.
#pragma once

#include <memory>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Env_draw_helper : public Symbol_draw_helper {
 public:
  /// The traversal's defaults; the envelope empty.
  Env_draw_helper() = default;
  ~Env_draw_helper() override;

  /// Empties the envelope, then draws symbol on geometry (nothing for an
  /// empty symbol). Hides the base's draw of these arguments.
  void draw(std::shared_ptr<Symbol> symbol, std::shared_ptr<Geometry::Geometry> geometry);
  Geometry::Envelope_2D get_envelope() const { return envelope_; }

  /// Installs the measure Symbol::get_graphic_envelope uses; done once by
  /// the traversal's own start-up, so every program that draws measures.
  static void install_graphic_envelope_measure();

 protected:
  /// Merges the path's envelope; the colour is not looked at.
  void draw_solid_fill(const Geometry::Multi_path& path, Color_RGBA color) override;
  /// Merges the path's envelope grown by width/√2 (square caps or miter
  /// joins) or width/2; nothing for a width not above 0.
  void draw_stroke(const Geometry::Multi_path& path, double width, Cap_type cap, Join_type join,
                   Color_RGBA color) override;
  void draw_text(const std::string& text, const Font_info& font, const Text_info& info,
                 const Placement& placement) override;
  void draw_image(const std::shared_ptr<Image>& image, const Placement& placement) override;
  /// Merges the marker's envelope transformed by transformation; the point is
  /// not used and the marker's own graphics are not traversed.
  void draw_marker(const std::shared_ptr<Marker>& marker, const Geometry::Point_2D& point,
                   const Geometry::Transformation_2D& transformation) override;

 private:
  // Reset by draw, grown by the primitives.
  Geometry::Envelope_2D envelope_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
