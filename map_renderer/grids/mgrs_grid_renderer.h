// MGRS_grid_renderer: one precision level (100 km, 10 km, 1 km or 100 m) of
// an MGRS or USNG grid layer: inside every zone/band cell in view the lines of
// constant UTM easting and northing at its spacing, the 100 km square letters
// at the 100 km level, easting/northing labels along lines and screen edges
// at the finer levels, and the UPS grid on polar maps. Levels form a chain,
// each with the next coarser one as parent; a line shared with a coarser level
// takes that level's style. Made by create; threads as for Grid_renderer (the
// label steps and extent recorded by draw are read by the next calculate; the
// map orders the two).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/core/point_2d.h"
#include "map_renderer/grids/grid_renderer.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Transformation_2D;
}
namespace Map_renderer {

struct Grid_cell;
class UPS_grid;
class UTM_grid;

class MGRS_grid_renderer : public Grid_renderer {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static constexpr int c_max_levels = 10;
  static constexpr int c_hundred_km = 100000;
  using Node_rows = std::vector<std::vector<Geometry::Point_2D>>;
  using Level_offsets = int[c_max_levels];

  /// One coarser level as this one saw it: its spacing, spacing ratio to
  /// this level, style copy and the style version copied.
  struct Previous_level {
    int spacing;
    int ratio;
    Style style;
    int style_version;
  };

  /// The inputs of one cell's axis labelling, kept so that labels can be
  /// redone without recomputing lines. Copies share the transformation.
  struct Axis_label_params {
    Node_rows rows;
    std::shared_ptr<Geometry::Transformation_2D> transformation;
    std::vector<Geometry::Point_2D> outline;
    Geometry::Point_2D origin;
    int label_step_a = 1;
    int label_step_b = 1;
    int offsets_x[c_max_levels] = {};
    int offsets_y[c_max_levels] = {};
  };

  /// spacing in metres; parent the next coarser level (null for the
  /// coarsest); polar_grid null for USNG.
  static std::shared_ptr<MGRS_grid_renderer> create(const std::string& name, const std::shared_ptr<UTM_grid>& zone_grid,
                                                    const std::shared_ptr<UPS_grid>& polar_grid, const Style& style,
                                                    int spacing, const std::shared_ptr<MGRS_grid_renderer>& parent);
  MGRS_grid_renderer(Private_key, const std::string& name, const std::shared_ptr<UTM_grid>& zone_grid,
                     const std::shared_ptr<UPS_grid>& polar_grid, const Style& style, int spacing,
                     const std::shared_ptr<MGRS_grid_renderer>& parent);
  ~MGRS_grid_renderer() override;

  /// Tags 1 (label mode) and 3 (label offset) unless polar, 2 (digits mode).
  void apply_properties(const Grid_property_map& properties) override;
  bool calculate(const std::shared_ptr<Display_properties>& display, Grid_sequences* sequences) override;
  void draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Display_properties>& display,
            const Grid_sequences* sequences) override;

  int spacing() const { return spacing_; }
  int label_mode() const { return label_mode_; }
  int label_digits_mode() const { return label_digits_mode_; }
  float label_offset_points() const { return label_offset_points_; }
  bool is_finest_level() const { return is_finest_level_; }
  void set_finest_level(bool finest) { is_finest_level_ = finest; }
  const std::vector<Previous_level>& previous_levels() const { return previous_levels_; }
  const std::shared_ptr<MGRS_grid_renderer>& parent() const { return parent_; }
  bool is_polar_grid_() const;

  /// Steps (a, b) of the labels along lines for the view; false for the 100
  /// km level (a and b untouched).
  bool calc_geographic_labelling_parameters_(const std::shared_ptr<Display_properties>& display, int& a, int& b) const;
  /// value within its 100 km square in metres ("%05d") or kilometres
  /// ("%02d"), with the suffix.
  std::string modulo_100KM_label_(int value, char suffix) const;
  /// The style of grid line k: the coarsest previous level whose lines are
  /// visible and on which k lies, else the own; level -1 for the own.
  const Style& select_style_(int k, const int* offsets, int& level) const;
  const Style& select_style_(int k, const int* offsets) const;

 protected:
  void calc_intersecting_map_(const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b, bool lines, bool labels,
                              const std::shared_ptr<Display_properties>& display, Grid_sequences* sequences) override;
  void calc_intersecting_geographic_(const Geometry::Envelope_2D& envelope, bool lines, bool labels,
                                     const std::shared_ptr<Display_properties>& display,
                                     Grid_sequences* sequences) override;
  using Grid_renderer::calc_intersecting_geographic_;
  void get_xydomain_(Geometry::Envelope_2D& out) override;

 private:
  bool calc_utm_zone_grid_points_(int zone, double central_meridian, const Geometry::Envelope_2D& visible,
                                  Node_rows& rows, Geometry::Point_2D& origin);
  void calc_utm_grid_(const Node_rows& rows, const std::shared_ptr<Geometry::Transformation_2D>& transformation,
                      const Grid_cell& cell, const Geometry::Point_2D& origin, int a, int b, bool lines, bool labels,
                      Grid_sequences* sequences);
  void clip_and_add_to_buffer_(Geometry::Point_2D a, Geometry::Point_2D b, const Grid_cell& cell, const Style& style,
                               Grid_sequences* sequences) const;
  /// kind 1: the designation as it is; 2: the 100 km letters; 3: without the
  /// polar band letter.
  void label_100km_(const std::vector<Geometry::Point_2D>& points, const std::vector<Geometry::Point_2D>& lookups,
                    int kind, const Style& style, Grid_sequences::Horizontal_alignment h,
                    Grid_sequences::Vertical_alignment v, bool screen_aligned, Grid_sequences* sequences) const;
  void label_axes_geographic_(const Node_rows& rows, const std::shared_ptr<Geometry::Transformation_2D>& transformation,
                              const std::vector<Geometry::Point_2D>& outline, const Geometry::Point_2D& origin, int a,
                              int b, const int* offsets_x, const int* offsets_y, Grid_sequences* sequences) const;
  void label_axes_screen_(const Node_rows& rows, const std::shared_ptr<Geometry::Transformation_2D>& transformation,
                          const std::vector<Geometry::Point_2D>& outline, const Geometry::Point_2D& origin,
                          const int* offsets_x, const int* offsets_y, Grid_sequences* sequences) const;
  void calc_polar_grid_(const Geometry::Envelope_2D& envelope, bool lines, bool labels, Grid_sequences* sequences);
  void level_offsets_(const Geometry::Point_2D& origin, int* offsets_x, int* offsets_y) const;
  const Style& coarsest_style_() const;

  std::vector<Axis_label_params> axis_label_params_;
  bool record_axis_params_ = false;
  const std::shared_ptr<MGRS_grid_renderer> parent_;
  std::vector<Previous_level> previous_levels_;
  const std::shared_ptr<UTM_grid> zone_grid_;
  const std::shared_ptr<UPS_grid> polar_grid_;
  const int spacing_;
  int label_mode_ = 1;
  int label_digits_mode_ = 1;
  float label_offset_points_ = 20;
  char easting_suffix_ = 'e';
  char northing_suffix_ = 'n';
  std::shared_ptr<Display_properties> display_properties_;
  Normalized_extent_2D label_extent_;
  int label_step_x_ = 1;
  int label_step_y_ = 1;
  bool is_finest_level_ = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
