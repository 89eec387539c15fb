// Lat_lon_circle_renderer: the named circles of the globe (Arctic Circle,
// tropics, Equator, Antarctic Circle, Prime Meridian) with their names on the
// line. Made by create; threads as for Grid_renderer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map_renderer/grids/grid_renderer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Lat_lon_circle_renderer : public Grid_renderer {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  /// A parallel (value = latitude) or meridian (value = longitude); line
  /// style null (4) takes the renderer's own.
  struct Circle {
    double value;
    std::string name;
    Simple_line_symbol_style line_style;
  };

  static std::shared_ptr<Lat_lon_circle_renderer> create(const std::string& name, const Style& style);
  Lat_lon_circle_renderer(Private_key, const std::string& name, const Style& style);
  ~Lat_lon_circle_renderer() override;

  bool calculate(const std::shared_ptr<Display_properties>& display, Grid_sequences* sequences) override;
  const std::vector<Circle>& parallels() const { return parallels_; }
  const std::vector<Circle>& meridians() const { return meridians_; }

 protected:
  void calc_intersecting_geographic_(const Geometry::Envelope_2D& envelope, bool lines, bool labels,
                                     const std::shared_ptr<Display_properties>& display,
                                     Grid_sequences* sequences) override;
  using Grid_renderer::calc_intersecting_geographic_;

 private:
  std::vector<Circle> parallels_;
  std::vector<Circle> meridians_;
  Geometry::Envelope_2D last_visible_bounds_;
  double last_line_scale_ = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
