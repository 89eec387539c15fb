// Grid_renderer: the base of every grid renderer. It keeps the renderer's
// style, holds its lines and labels in two graphic buffers with the map
// extent each covers, decides per frame whether the content must be computed
// again and over which extent (1.3 times the view), and draws. Subclasses only
// add geometry to the frame's Grid_sequences. Made by the subclasses' create
// factories. Threads: init and calculate on the pulse thread, draw and
// release_hardware_resources on the GL thread, set_style and apply_properties
// on the caller's thread, serialised with draw by the grid layer's lock; the
// map orders a frame's calculate before its draw.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cim_rasterizer/model/text_info.h"
#include "cim_rasterizer/properties/color_rgba.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "map_renderer/symbols/symbol_styles.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/values/variant.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Multi_path;
class Polyline;
class Spatial_reference;
}  // namespace Geometry
namespace HAL {
class Device;
}
namespace Map_renderer {

class Display_properties;
class Graphic_buffer;
class Layer_host;
class Line_sequence;
class Projection_cache;
class Text_sequence;
class Vector_pipeline;

/// Keys of the properties a host sets on the renderers of a grid layer.
enum Grid_property_tag : int {
  grid_property_update_flags = 0,
  grid_property_mgrs_label_mode = 1,
  grid_property_mgrs_label_digits_mode = 2,
  grid_property_mgrs_label_offset_points = 3,
  grid_property_lat_lon_label_style = 4,
  grid_property_lat_lon_label_notation = 5,
  grid_property_lat_lon_label_offset_points = 6,
  grid_property_label_scale = 7,
};
struct Grid_property_tag_hash {
  std::size_t operator()(Grid_property_tag tag) const { return static_cast<std::size_t>(static_cast<int>(tag)); }
};
struct Grid_property_tag_equal {
  bool operator()(Grid_property_tag a, Grid_property_tag b) const { return static_cast<int>(a) == static_cast<int>(b); }
};
using Grid_property_map = std::unordered_map<Grid_property_tag, Variant, Grid_property_tag_hash, Grid_property_tag_equal>;

class Grid_renderer {
 public:
  /// The look of a grid level. Lines are in range at scale s when
  /// lines_visible and (line_max_scale == 0 or line_min_scale <= s <=
  /// line_max_scale); labels likewise.
  struct Style {
    Cim_rasterizer::Color_RGBA line_color{255, 255, 255, 192};
    Simple_line_symbol_style line_style = Simple_line_symbol_style::solid;
    int line_width = 2;
    double line_min_scale = 0;
    double line_max_scale = 0;
    Cim_rasterizer::Color_RGBA label_color{255, 255, 255, 192};
    double label_min_scale = 0;
    double label_max_scale = 0;
    bool labels_visible = true;
    bool lines_visible = true;

    bool lines_in_range(double scale) const;
    bool labels_in_range(double scale) const;
  };

  /// One graphic buffer and what it holds. extent empty: nothing; complete:
  /// the whole grid, valid for any view.
  struct Bounded_graphics_buffer {
    Geometry::Envelope_2D extent;
    Geometry::Point_2D origin;
    bool complete = false;
    bool wrap_around = false;
    bool dirty = false;
    std::shared_ptr<Graphic_buffer> buffer;

    Bounded_graphics_buffer() { invalidate_(); }
    void invalidate_();
    void attach(const std::shared_ptr<Graphic_buffer>& graphic_buffer);
    std::shared_ptr<Graphic_buffer> detach();
  };

  /// The content one renderer produces in one frame, built on the pulse
  /// thread and read by the frame's draw; owned by the layer's render
  /// properties.
  class Grid_sequences {
   public:
    using Horizontal_alignment = Cim_rasterizer::Text_info::Horizontal_alignment;
    using Vertical_alignment = Cim_rasterizer::Text_info::Vertical_alignment;

    Grid_sequences(const std::shared_ptr<Vector_pipeline>& pipeline, const Geometry::Point_2D& world_origin,
                   double world_width);

    /// Lines of one dash pattern and width share one sequence.
    void add_to_buffer(const Geometry::Multi_path& path, const Style& style);
    void add_to_buffer(const Geometry::Point_2D& p, const Geometry::Point_2D& q, const Style& style);
    void add_to_buffer(const Geometry::Point_2D* points, int n, const Style& style);
    /// A label at a map point; the first label of the frame fixes whether
    /// labels stay upright (screen_aligned) or turn with the map. angle in
    /// degrees.
    void add_to_buffer(const Geometry::Point_2D& at, const std::string& text, Horizontal_alignment h,
                       Vertical_alignment v, bool screen_aligned, float angle, const Style& style);
    /// The text's box in pixels, times label_scale; (0, 0) without a font.
    Geometry::Point_2D measure_label(const std::string& text, Horizontal_alignment h, Vertical_alignment v) const;

    std::map<std::uint32_t, std::shared_ptr<Line_sequence>> line_sequences;
    std::shared_ptr<Text_sequence> text_sequence;
    std::shared_ptr<Geometry::Polyline> scratch_path;
    std::shared_ptr<Vector_pipeline> vector_pipeline;
    Geometry::Point_2D world_origin;
    double world_width = -1;
    int next_z_order = 1;
    float label_scale = 1;
    Geometry::Envelope_2D extent;
    bool lines_complete = false;
    bool labels_complete = false;
    bool crosses_world_edge = false;
    // Lines and labels added, and with record every line vertex and each
    // label's anchor and text: what tests and benchmarks look at.
    int line_count = 0;
    int label_count = 0;
    bool record = false;
    std::vector<Geometry::Point_2D> recorded_vertices;
    std::vector<std::pair<Geometry::Point_2D, std::string>> recorded_labels;
  };

  virtual ~Grid_renderer();
  Grid_renderer(const Grid_renderer&) = delete;
  Grid_renderer& operator=(const Grid_renderer&) = delete;

  /// Binds to a map (pulse thread): keeps the cache, makes the two graphic
  /// buffers and the xy domain. A null map unbinds the cache only.
  virtual void init(Layer_host* map, const std::shared_ptr<Projection_cache>& cache);
  /// Hands both graphic buffers to the map's release list.
  virtual void uninitialize(Layer_host* map);
  /// GL thread: drops the GPU objects; the content is built again.
  virtual void release_hardware_resources();
  /// Pulse thread: recomputes what the view needs into sequences; true when
  /// the content or its visibility changed. False before init.
  virtual bool calculate(const std::shared_ptr<Display_properties>& display, Grid_sequences* sequences);
  /// GL thread: adopts sequences (may be null) into the buffers and draws.
  virtual void draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Display_properties>& display,
                    const Grid_sequences* sequences);
  virtual Style style() const;
  virtual void set_style(const Style& style);
  /// Tags 0 (update flags) and 7 (label scale); invalidates both buffers.
  virtual void apply_properties(const Grid_property_map& properties);

  const std::string& name() const { return name_; }
  int style_version() const { return style_version_; }
  int update_flags() const { return update_flags_; }
  float label_scale() const { return label_scale_; }
  bool lines_shown() const { return lines_shown_; }
  bool labels_shown() const { return labels_shown_; }
  /// How many times calc_intersecting_map_ ran (the grid work).
  int computations() const { return computations_.load(); }

  static constexpr int c_update_recalculate_while_animating = 1;
  static constexpr int c_update_labels_while_animating = 2;
  static constexpr int c_update_lines_while_animating = 4;
  /// The margin of computed content around the view (single precision 1.3).
  static constexpr double c_extent_margin = static_cast<double>(1.3f);

 protected:
  Grid_renderer(const std::string& name, const Style& style);

  /// Fills sequences for the map envelopes a and b (b may be empty).
  virtual void calc_intersecting_map_(const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b, bool lines,
                                      bool labels, const std::shared_ptr<Display_properties>& display,
                                      Grid_sequences* sequences);
  /// Calls the single form for each envelope (degrees).
  virtual void calc_intersecting_geographic_(const std::vector<Geometry::Envelope_2D>& envelopes, bool lines,
                                             bool labels, const std::shared_ptr<Display_properties>& display,
                                             Grid_sequences* sequences);
  virtual void calc_intersecting_geographic_(const Geometry::Envelope_2D& envelope, bool lines, bool labels,
                                             const std::shared_ptr<Display_properties>& display,
                                             Grid_sequences* sequences);
  /// The map extent outside which the grid has nothing; empty: no limit.
  virtual void get_xydomain_(Geometry::Envelope_2D& out);

  void invalidate_(bool lines, bool labels);
  /// 3 south polar, 2 north polar, 1 other; cached.
  int pole_type_();
  /// Appends the geographic envelopes (degrees) of a map extent.
  void map_to_geographic_(const Geometry::Envelope_2D& envelope, std::vector<Geometry::Envelope_2D>& out);

  // Set at construction.
  const std::string name_;
  // Set by init on the pulse thread.
  std::shared_ptr<Projection_cache> projection_cache_;
  std::shared_ptr<Geometry::Spatial_reference> wgs84_reference_;
  Geometry::Envelope_2D xy_domain_;
  int pole_type_value_ = 0;
  bool hardware_ready_ = false;
  // Written by set_style and apply_properties before the layer is shown.
  Style grid_style_;
  std::atomic<int> style_version_{0};
  int update_flags_ = 6;
  double sticky_scale_ = -1;
  float label_scale_ = 1;
  // Read and written by calculate (pulse) and draw (GL); the map orders the
  // two, and a missed update costs one more computation.
  bool lines_shown_ = false;
  bool labels_shown_ = false;
  Bounded_graphics_buffer line_buffer_;
  Bounded_graphics_buffer label_buffer_;
  std::shared_ptr<Graphic_buffer> line_graphic_buffer_;
  std::shared_ptr<Graphic_buffer> label_graphic_buffer_;
  std::atomic<int> computations_{0};
};

/// Reads a grid property as a number of type T (Variant's conversion); false
/// when the tag is absent or the text is no number.
bool grid_property_as_int(const Grid_property_map& properties, Grid_property_tag tag, int& out);
bool grid_property_as_float(const Grid_property_map& properties, Grid_property_tag tag, float& out);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
