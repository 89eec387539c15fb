// Lat_lon_grid_renderer: meridians and parallels at a fraction of a degree
// chosen from the map scale, a border around each geographic envelope, and
// labels in decimal degrees or degrees-minutes-seconds, at the line crossings
// or along screen axes. Made by create; threads as for Grid_renderer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map_renderer/grids/grid_renderer.h"
#include "map_renderer/grids/grid_util.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

/// 0 decimal degrees, 1 degrees-minutes-seconds.
enum Grid_geographic_label_notation : int { grid_notation_decimal_degrees = 0, grid_notation_dms = 1 };

/// "d m's\"" and shorter forms of |degrees| (rounded half away from zero to
/// the second) with the hemisphere letter (0: none); at most 19 characters.
std::string to_dms(double degrees, char letter);
/// degrees with at most digits decimals (rounded half away from zero),
/// trailing zeros dropped, with the letter (0: none); at most 19 characters.
std::string to_decimal_degree(double degrees, double digits, char letter);

class Lat_lon_grid_renderer : public Grid_renderer {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Lat_lon_grid_renderer> create(const std::string& name, const Style& style);
  Lat_lon_grid_renderer(Private_key, const std::string& name, const Style& style);
  ~Lat_lon_grid_renderer() override;

  void apply_properties(const Grid_property_map& properties) override;
  bool calculate(const std::shared_ptr<Display_properties>& display, Grid_sequences* sequences) override;

  /// The spacing of the grid lines in degrees for a map scale and notation.
  static double interval_for_scale(double scale, int notation);

  double interval() const { return interval_; }
  int label_style() const { return label_style_; }
  int label_notation() const { return label_notation_; }
  float label_offset_points() const { return label_offset_points_; }
  int meridian_label_step() const { return meridian_label_step_; }
  int parallel_label_step() const { return parallel_label_step_; }
  std::string lat_label_(double latitude) const;
  std::string lon_label_(double longitude) const;

 protected:
  void calc_intersecting_geographic_(const std::vector<Geometry::Envelope_2D>& envelopes, bool lines, bool labels,
                                     const std::shared_ptr<Display_properties>& display,
                                     Grid_sequences* sequences) override;
  void calc_intersecting_geographic_(const Geometry::Envelope_2D& envelope, bool lines, bool labels,
                                     const std::shared_ptr<Display_properties>& display,
                                     Grid_sequences* sequences) override;

 private:
  void add_screen_anchored_labels_(const std::vector<Grid_util::Label_axis>& axes,
                                   const std::vector<Geometry::Point_2D>& points, float angle, const std::string& text,
                                   Grid_sequences* sequences) const;

  Normalized_extent_2D label_extent_;
  double last_scale_ = -1;
  double interval_ = -1;
  int meridian_label_step_ = 10;
  int parallel_label_step_ = 10;
  int label_style_ = grid_axes_left | grid_axes_top;
  int label_notation_ = grid_notation_decimal_degrees;
  float label_offset_points_ = 30;
  char north_letter_ = 0;
  char south_letter_ = 0;
  char east_letter_ = 0;
  char west_letter_ = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
