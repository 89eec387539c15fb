// Map_grid_renderer: a square grid in the map's own units whose spacing is 1,
// 2, 4 or 8 times a power of ten chosen from the window and the resolution,
// with coordinate labels at the nodes. Works in map coordinates only; draws
// nothing while the map wraps around. Made by create; threads as for
// Grid_renderer.
#pragma once

#include <memory>
#include <string>

#include "map_renderer/grids/grid_renderer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Map_grid_renderer : public Grid_renderer {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Map_grid_renderer> create(const std::string& name, const Style& style);
  Map_grid_renderer(Private_key, const std::string& name, const Style& style);
  ~Map_grid_renderer() override;

  bool calculate(const std::shared_ptr<Display_properties>& display, Grid_sequences* sequences) override;

  double spacing() const { return spacing_; }
  int decimals() const { return decimals_; }
  double low_resolution() const { return low_resolution_; }
  double high_resolution() const { return high_resolution_; }
  const Geometry::Point_2D& grid_origin() const { return grid_origin_; }
  /// The parameters a display asks for (what the next computation uses).
  void calculate_new_grid_params_(const Display_properties& display);
  bool need_to_recalculate_grid_(const Display_properties& display) const;

 protected:
  void calc_intersecting_map_(const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b, bool lines, bool labels,
                              const std::shared_ptr<Display_properties>& display, Grid_sequences* sequences) override;

 private:
  void compute_grid_lines_(Grid_sequences* sequences) const;
  void compute_grid_text_(Grid_sequences* sequences) const;

  int window_width_ = 1;
  int window_height_ = 1;
  Geometry::Point_2D grid_origin_{0, 0};
  Geometry::Envelope_2D recalc_box_;
  double spacing_ratio_ = 1;
  double low_resolution_ = 2;
  double high_resolution_ = 1;
  double spacing_ = 1;
  double half_window_ = 1;
  int decimals_ = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
