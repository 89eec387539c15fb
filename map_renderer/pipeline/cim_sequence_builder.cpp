/*
 * Turns one graphic's symbol into GPU sequences. build stores the graphic's data in members and
 * draws a copy of each part's symbol; that traversal calls back into the draw methods, which read
 * those members instead of taking them as arguments. A draw method gets a glyph from the textures
 * manager, creates a sequence on the glyph's mosaic with the next z-order, fills it and stores it
 * under a unique name. The draw methods therefore work only inside build, while a current part is
 * set. Free functions at the end split placement transformations and copy symbols between objects
 * of matching kinds.
 */
#include "map_renderer/pipeline/cim_sequence_builder.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/symbol.h"
#include "common/exception.h"
#include "common/numeric_constants.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/line_sequence.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/point_sequence.h"
#include "map_renderer/pipeline/symbol_draw_helper_cpp.h"
#include "map_renderer/pipeline/text_sequence.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/fill_symbol.h"
#include "map_renderer/symbols/line_symbol.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// An absolute limit, not relative to the size of the numbers: breakdown_transformation compares
// both a difference of axis lengths and a dot product with it.
constexpr double k_breakdown_tolerance = 1e-6;
// Geometry type bit of the multi-vertex kinds with segments (lines, polylines, polygons).
constexpr int k_segment_geometry_bit = 0x400;

// Pixels per point, in single precision as every use reads it.
float pixels_per_point() { return pixels_per_inch() / points_conversion_factor(); }

// The mosaic that holds the glyph (empty when it is gone).
std::shared_ptr<Texture_mosaic> mosaic_of(const std::shared_ptr<Texture_glyph>& glyph) { return glyph->mosaic.lock(); }

// Degrees folded into (-180, 180], then into [0, 360).
double folded_degrees_360(double d) {
  // 270 becomes 270 - 360 * floor(450 / 360) = -90 here and 270 again at the return; -190 becomes
  // -190 + 360 * floor(-370 / -360) = 170 and stays so.
  if (d > 180) {
    d -= 360 * std::floor((d + 180) / 360);
  } else if (d <= -180) {
    d += 360 * std::floor((d - 180) / -360);
  }
  return d >= 0 ? d : d + 360;
}

// The nearest integer of x, halves away from zero, as text; a value beyond
// the integers (NaN, infinities) as its name.
std::string rounded_text(double x) {
  // NaN is tested first because comparisons with it are false, so it would pass the range test
  // below and reach llround, which has no defined value for it.
  if (std::isnan(x)) return "nan";
  // The limit lies just under 2^63 (about 9.223e18), so whatever reaches llround fits a 64-bit
  // integer.
  if (std::fabs(x) >= 9.2e18) return x > 0 ? "inf" : "-inf";
  return std::to_string(std::llround(x));
}

// A negative count is raised to 0 before the conversion, which would otherwise turn it into a huge
// unsigned vertex count.
unsigned point_count_of(const Geometry::Multi_path& path) { return unsigned(std::max(0, path.get_point_count())); }

// target := source when the source is of one of the kinds and the target's
// type bits are all the source's.
bool copy_of_kinds(const Symbol* source, Symbol* target, std::initializer_list<Symbol_type> kinds) {
  if (!source || !target) return false;
  const auto source_bits = std::int32_t(source->type()), target_bits = std::int32_t(target->type());
  // The target may be more general than the source, not more specific: source bits 0110 serve a
  // target 0010, but not a target 1010, whose top bit the source lacks.
  if ((target_bits & source_bits) != target_bits) return false;
  // The bit test alone would let unlisted kinds through; this one compares the source's whole type
  // code.
  if (std::find(kinds.begin(), kinds.end(), source->type()) == kinds.end()) return false;
  // Virtual: the target's class copies its own properties.
  *target = *source;
  return true;
}

}  // namespace

// Shared by all builders, so names stay distinct between builds, also on different threads.
std::atomic<std::uint32_t> CIM_sequence_builder::ms_serial_number{0};

CIM_sequence_builder::CIM_sequence_builder(Build_mode mode) : m_build_mode(mode) {
  // No origin is known before build computes one from the geometry; NaN keeps an unset origin from
  // passing for a real position.
  m_local_origin.set_NAN();
}

CIM_sequence_builder::~CIM_sequence_builder() = default;

// The members are set before the loop because the traversal reaches the draw methods through
// virtual calls that carry none of this data. buffer must not be null, while geometry may be as
// far as the point test goes.
std::shared_ptr<Multi_sequence> CIM_sequence_builder::build(const std::vector<CIM_symbol::Symbol_part>& parts,
                                                            const std::shared_ptr<Graphic_buffer>& buffer,
                                                            double world_width, double resolution,
                                                            float rotation_degrees,
                                                            std::shared_ptr<Geometry::Geometry> geometry,
                                                            const Sequence::Z_order& z_order, int graphic_id) {
  m_multi_sequence = Multi_sequence::create();
  m_tessellator = buffer->tessellator();
  // The lock holds the pipeline for as long as this builder keeps the pointer, so it cannot vanish
  // between two primitives.
  m_vector_pipeline = buffer->vector_pipeline().lock();
  m_local_origin = Sequence::calc_local_origin(geometry, world_width);
  m_world_width = world_width;
  m_geometry = geometry;
  m_z_order = z_order;
  m_graphic_id = std::uint32_t(graphic_id);
  m_point_geometry = geometry && geometry->get_geometry_type() == Geometry::Geometry::point;
  m_rotation = rotation_degrees;
  m_use_index_buffer = buffer->buffer_type() != HAL::Buffer_type::no_index;
  // Map units per pixel times pixels per point: a resolution of 2 with 1.5 pixels per point makes
  // 3 map units per point. It has to be set before the first draw.
  set_geom_units_per_point(resolution * double(pixels_per_point()));
  m_resolution = resolution;
  // Every primitive needs the pipeline's glyphs: without them nothing is made.
  if (!m_vector_pipeline || !m_vector_pipeline->textures_manager()) return m_multi_sequence;
  for (const CIM_symbol::Symbol_part& part : parts) {
    if (!part.symbol) continue;
    // Points into the caller's vector, so parts must stay unchanged while the loop runs. Names,
    // scale and alignment in the draw methods are read through it.
    m_current_part = &part;
    m_glyph_name = part.id;
    // The traversal may change the symbol it draws (overrides): draw a copy.
    std::shared_ptr<Cim_rasterizer::Symbol> copy(part.symbol->clone());
    draw(copy, geometry, part.overrides);
  }
  // The caller's vector may be gone after the return, so the pointer is not kept.
  m_current_part = nullptr;
  return m_multi_sequence;
}

// Returns the value before counting up: starting at 5, the first sequence gets 5 and the next 6,
// so the order of the primitives is kept. Call it once per sequence and only after the early
// returns, since each call uses up a number.
Sequence::Z_order CIM_sequence_builder::next_z_order_() {
  const Sequence::Z_order z = m_z_order;
  std::get<2>(m_z_order) = short(std::get<2>(m_z_order) + 1);
  return z;
}

void CIM_sequence_builder::add_sequence_(const std::shared_ptr<Sequence>& sequence) {
  // Part id "road" and serial 17 give "road.17". fetch_add returns the old value and advances in
  // one step, so two threads cannot get the same number; an equal name would replace the sequence
  // stored before.
  const std::string name = m_current_part->id + "." + std::to_string(ms_serial_number.fetch_add(1));
  m_multi_sequence->add_or_replace(Sequence_name(name), sequence);
}

// Lines and polygons get 1 whatever scale the part has. For point graphics the current part is
// read, so it must be set.
float CIM_sequence_builder::size_factor_() const { return m_point_geometry ? m_current_part->scale : 1.0f; }

// Alignment 1 maps to mode 1 and any other value to mode 0, so an unknown alignment never becomes
// an undefined mode.
HAL::Orientation_mode CIM_sequence_builder::orientation_mode_() const {
  return HAL::Orientation_mode(m_current_part->angle_alignment == 1 ? 1 : 0);
}

// The name tells the textures manager which glyph is meant, so the size has to be part of it: part
// "p", marker "m" and scale 1.5 give "p_m_15", while scale 1 gives plain "p_m". The size counts in
// rounded tenths.
std::string CIM_sequence_builder::marker_glyph_name_(const Cim_rasterizer::Marker& marker) const {
  std::string name = m_current_part->id + "_" + marker.get_identifier();
  const float f = size_factor_();
  // The negated comparison is also true for NaN, which then gets the suffix "nan" from
  // rounded_text.
  if (m_point_geometry && !(f == 1.0f)) name += "_" + rounded_text(double(f) * 10.0);
  return name;
}

bool CIM_sequence_builder::supports_stroke_textures() { return true; }
bool CIM_sequence_builder::supports_fill_textures() { return true; }

void CIM_sequence_builder::draw_solid_fill(const Geometry::Multi_path& path, Cim_rasterizer::Color_RGBA color) {
  // A fill follows the map geometry and does not depend on the resolution, so a build for
  // scale-dependent sequences has nothing to make here.
  if (m_build_mode == Build_mode::scale_dependent) return;
  auto glyph = m_vector_pipeline->textures_manager()->get_fill_glyph(Simple_fill_symbol_style::solid);
  // Leaves before next_z_order_, so a missing glyph skips the fill without using up a number.
  if (!glyph) return;
  auto sequence = Area_sequence::create(mosaic_of(glyph), m_local_origin, m_world_width, next_z_order_(), color,
                                        m_graphic_id, point_count_of(path));
  sequence->set_use_index_buffer(m_use_index_buffer);
  sequence->set_scale_dependent(false);
  // The graphic's own geometry is filled; the traversal's path only sizes the sequence.
  const auto area = Sequence::to_multi_path_(m_geometry);
  if (!area) {
    Common::throw_exception(
        "Invalid geometry type for area sequence",
        "void Kaldo_pelltide::Map_renderer::Area_sequence::add_fill(const "
        "std::shared_ptr<Kaldo_pelltide::Map_renderer::Sequence_tessellator>&, "
        "std::shared_ptr<Kaldo_pelltide::Geometry::Geometry>, const "
        "std::shared_ptr<Kaldo_pelltide::Map_renderer::Texture_glyph>&, float, const "
        "Kaldo_pelltide::Cim_rasterizer::Color_RGBA&, float, float)");
  }
  sequence->add_fill(m_tessellator, *area, glyph, 0.0f, color, 1.0f, 1.0f);
  // A polygon that gave no triangles is dropped. Its z-order is already taken, which leaves a gap
  // in the numbers but does not change the order of the others.
  if (sequence->vertex_list().vertex_count() > 0) add_sequence_(sequence);
}

// Cap and join are not read. There is no build mode test, because strokes belong to both modes.
void CIM_sequence_builder::draw_stroke(const Geometry::Multi_path& path, double width, Cim_rasterizer::Cap_type,
                                       Cim_rasterizer::Join_type, Cim_rasterizer::Color_RGBA color) {
  // Points to pixels: with 96 pixels per inch and a conversion factor of 72, a width of 1.5
  // becomes 1.5 * 96 / 72 = 2. The glyph is chosen for that pixel width.
  const float pixels = float(width) * pixels_per_inch() / points_conversion_factor();
  auto glyph = m_vector_pipeline->textures_manager()->get_line_glyph(Simple_line_symbol_style::solid, pixels);
  if (!glyph) return;
  auto sequence = Line_sequence::create(mosaic_of(glyph), m_local_origin, m_world_width, next_z_order_(), color,
                                        m_graphic_id, point_count_of(path));
  sequence->set_use_index_buffer(m_use_index_buffer);
  // The lines are built with m_resolution, so they hold for one map scale and have to be made
  // again for another.
  sequence->set_scale_dependent(true);
  sequence->add_lines_with_connectors(glyph, path, color, m_resolution);
  add_sequence_(sequence);
}

// Shared by textured fills and strokes. The name carries no size suffix, unlike
// marker_glyph_name_, because the pattern is requested at pixels_per_point() without the part's
// scale. It throws rather than return null, so callers use the result unchecked.
std::shared_ptr<Texture_glyph> CIM_sequence_builder::marker_pattern_glyph_(
    const std::shared_ptr<Cim_rasterizer::Marker>& marker, Geometry_type type, const char* failure,
    const char* where) {
  m_current_marker = marker;
  m_glyph_name = m_current_part->id + "_" + marker->get_identifier();
  auto glyph = m_vector_pipeline->textures_manager()->get_symbol_glyph(m_glyph_name, marker, pixels_per_point(), type,
                                                                       Textures_manager::packed);
  if (!glyph) Common::throw_exception(failure, where);
  return glyph;
}

void CIM_sequence_builder::draw_textured_fill(const Geometry::Multi_path& path,
                                              const std::shared_ptr<Cim_rasterizer::Marker>& marker, double angle) {
  if (m_build_mode == Build_mode::scale_dependent) return;
  auto glyph = marker_pattern_glyph_(marker, Geometry_type::area, "Failed: draw_textured_fill",
                                     "virtual void Kaldo_pelltide::Map_renderer::CIM_sequence_builder::draw_textured_"
                                     "fill(const Kaldo_pelltide::Geometry::Multi_path&, const "
                                     "std::shared_ptr<Kaldo_pelltide::Cim_rasterizer::Marker>&, double)");
  auto sequence = Area_sequence::create(mosaic_of(glyph), m_local_origin, m_world_width, next_z_order_(),
                                        m_sequence_color, m_graphic_id, point_count_of(path));
  sequence->set_use_index_buffer(m_use_index_buffer);
  sequence->set_scale_dependent(false);
  // Fills the path the traversal passes in, where draw_solid_fill takes the graphic's own
  // geometry. The scales of 1 make one pattern pixel one map unit.
  sequence->add_fill(m_tessellator, path, glyph, -float(angle), m_sequence_color, 1.0f, 1.0f);
  add_sequence_(sequence);
}

void CIM_sequence_builder::draw_textured_stroke(const Geometry::Multi_path& path,
                                                const std::shared_ptr<Cim_rasterizer::Marker>& marker) {
  // Without a build mode test, as in draw_stroke: the result depends on the resolution, so both
  // modes need it.
  auto glyph = marker_pattern_glyph_(marker, Geometry_type::line, "Failed: draw_textured_stroke",
                                     "virtual void Kaldo_pelltide::Map_renderer::CIM_sequence_builder::draw_textured_"
                                     "stroke(const Kaldo_pelltide::Geometry::Multi_path&, const "
                                     "std::shared_ptr<Kaldo_pelltide::Cim_rasterizer::Marker>&)");
  auto sequence = Line_sequence::create(mosaic_of(glyph), m_local_origin, m_world_width, next_z_order_(),
                                        m_sequence_color, m_graphic_id, point_count_of(path));
  sequence->set_use_index_buffer(m_use_index_buffer);
  sequence->set_scale_dependent(true);
  sequence->add_lines_with_connectors(glyph, path, m_sequence_color, m_resolution);
  add_sequence_(sequence);
}

void CIM_sequence_builder::draw_marker(const std::shared_ptr<Cim_rasterizer::Marker>& marker,
                                       const Geometry::Point_2D& position,
                                       const Geometry::Transformation_2D& placement) {
  // Markers of a point graphic do not depend on the map scale; markers on lines and polygons do
  // and are made in both modes.
  if (m_point_geometry && m_build_mode == Build_mode::scale_dependent) return;
  const float f = size_factor_();
  m_glyph_name = marker_glyph_name_(*marker);
  // A placement that is not a turn with uniform scale keeps these defaults
  // (the scale once both axes are equally long).
  double scale = 1.0, angle = 0.0;
  Geometry::Point_2D offset(0, 0);
  // The result is ignored on purpose: on failure the defaults above stand, and the marker is drawn
  // without the placement's turn and offset.
  breakdown_transformation(placement, scale, angle, offset);
  // Marker and envelope must be set before the glyph is requested, because get_symbol_glyph may
  // call get_symbol_data on this builder, which draws from these two members.
  m_current_marker = marker;
  m_marker_envelope = marker->get_envelope();
  // From points to pixels: size factor 1.5, placement scale 2 and 4/3 pixels per point multiply to
  // 4, so a marker 10 points wide gets an envelope of 40 pixels.
  m_marker_envelope.scale(double(f) * scale * double(pixels_per_point()));
  auto glyph = m_vector_pipeline->textures_manager()->get_symbol_glyph(m_glyph_name, this, Textures_manager::packed);
  if (!glyph) return;
  const Geometry::Point_2D pixel_offset((f * float(offset.x)) * pixels_per_inch() / points_conversion_factor(),
                                        (f * float(offset.y)) * pixels_per_inch() / points_conversion_factor());
  // The graphic's rotation and the placement's angle add up: 350 + 20 = 370 is folded to 10.
  const double d360 = folded_degrees_360(double(m_rotation) + angle);
  auto sequence = Point_sequence::create(mosaic_of(glyph), m_local_origin, m_world_width, next_z_order_(),
                                         m_sequence_color, m_graphic_id, 1);
  sequence->set_use_index_buffer(m_use_index_buffer);
  sequence->set_orientation(orientation_mode_(), 0.0f);
  sequence->set_scale_dependent(!m_point_geometry);
  sequence->add_glyph(glyph, position, pixel_offset, m_sequence_color, d360, Sequence::zero_zero);
  sequence->set_vertices_cw_rotation_deg(float(d360));
  // Alignment has a meaning only along segments, so without the segment bit, or without a
  // geometry, mode 0 replaces the orientation set above. This must come after that call, since the
  // later one counts.
  if (!m_geometry || (int(m_geometry->get_geometry_type()) & k_segment_geometry_bit) == 0) {
    sequence->set_orientation(HAL::Orientation_mode(0), 0.0f);
  }
  add_sequence_(sequence);
}

Geometry::Envelope_2D CIM_sequence_builder::get_text_box(const std::string& text, const Cim_rasterizer::Font_info&,
                                                         const Cim_rasterizer::Text_info& info) {
  // The pipeline is tested here, unlike in the draw methods, so measuring without one gives a
  // default box instead of a crash.
  const auto& font = m_vector_pipeline ? m_vector_pipeline->textures_manager()->default_font() : nullptr;
  if (!font) return Geometry::Envelope_2D();
  std::vector<Texture_font::Line_info> lines;
  float width = 0, height = 0;
  Geometry::Envelope_2D box;
  font->measure_multi_line_text(text, info.horizontal_alignment, info.vertical_alignment, lines, width, height, box);
  // Pixels back to points, without the size factor that draw_text applies to offsets itself: 40
  // pixels at 96 per inch, conversion factor 72 and size factor 2 give 40 * 72 / (96 * 2) = 15.
  box.scale(double(points_conversion_factor()) / (double(pixels_per_inch()) * double(size_factor_())));
  return box;
}

void CIM_sequence_builder::draw_text(const std::string& text, const Cim_rasterizer::Font_info&,
                                     const Cim_rasterizer::Text_info& info, const Placement& placement) {
  if (m_build_mode == Build_mode::scale_dependent) return;
  const float f = size_factor_();
  const double theta = placement.angle;
  // Turns the offset counterclockwise by theta, which is in radians: (10, 0) at a quarter turn
  // becomes (0, 10). The sum with m_rotation below is in degrees, hence the conversion there.
  const double rx = placement.offset.x * std::cos(theta) - placement.offset.y * std::sin(theta);
  const double ry = placement.offset.x * std::sin(theta) + placement.offset.y * std::cos(theta);
  const double d360 = folded_degrees_360(double(m_rotation) + theta * Common::degrees_per_radian);
  const Geometry::Point_2D pixel_offset(float(rx * f) * pixels_per_inch() / points_conversion_factor(),
                                        float(ry * f) * pixels_per_inch() / points_conversion_factor());
  const auto font = m_vector_pipeline->textures_manager()->default_font();
  if (!font) return;
  // The count passed is the text's length in bytes, which for multi-byte characters is larger than
  // the number of characters.
  auto sequence = Text_sequence::create(font, m_local_origin, m_world_width, next_z_order_(), m_sequence_color,
                                        m_graphic_id, unsigned(text.size()));
  sequence->set_use_index_buffer(m_use_index_buffer);
  sequence->set_scale_dependent(false);
  // The text's angle goes into the orientation, whereas draw_marker passes 0 there and turns the
  // vertices instead.
  sequence->set_orientation(orientation_mode_(), float(d360));
  sequence->add_text_string(font, placement.position, pixel_offset, text, m_sequence_color,
                            info.horizontal_alignment, info.vertical_alignment, 0.0);
  sequence->mark_graphic_text();
  add_sequence_(sequence);
}

void CIM_sequence_builder::draw_image(const std::shared_ptr<Cim_rasterizer::Image>&, const Placement&) {}

std::shared_ptr<HAL::Image_ARGB_32> CIM_sequence_builder::get_symbol_data(int& symbol_id, float& anchor_x,
                                                                          float& anchor_y, bool& made,
                                                                          Geometry::Point_2D& glyph_min,
                                                                          Geometry::Point_2D& glyph_max, float& width,
                                                                          float& height, int selection_size, int) {
  // Every call takes a new id from the shared counter, also when the same marker is drawn again,
  // so ids identify images and not markers.
  m_symbol_id = std::int32_t(Vector_pipeline::s_next_symbol_id.fetch_add(1));
  symbol_id = m_symbol_id;
  // An empty envelope counts as 0 by 0, so its corner values are never subtracted.
  const bool empty = m_marker_envelope.is_empty();
  const double envelope_width = empty ? 0.0 : m_marker_envelope.xmax - m_marker_envelope.xmin;
  const double envelope_height = empty ? 0.0 : m_marker_envelope.ymax - m_marker_envelope.ymin;
  width = float(envelope_width + 4);
  height = float(envelope_height + 4);
  // A selection size of 3 gives a margin of 10 pixels. The image is drawn at the bare envelope
  // size with this margin, while the reported width and height are the envelope plus 4.
  const int margin = 2 * selection_size + 4;
  Geometry::Point_2D anchor;
  auto image = Symbol_draw_helper_cpp().create_symbol_image(m_current_marker, float(envelope_width),
                                                            float(envelope_height), anchor, glyph_min, glyph_max,
                                                            margin, margin);
  anchor_x = float(anchor.x);
  anchor_y = float(anchor.y);
  made = true;
  return image;
}

// The columns (a, d) and (b, e) are the images of the x and y axes; their lengths s1 and s2 and
// the angle between them decide whether t is a turn with uniform scale.
bool breakdown_transformation(const Geometry::Transformation_2D& t, double& scale, double& angle_degrees,
                              Geometry::Point_2D& translation) {
  const double a = t.xx, b = t.xy, c = t.xd, d = t.yx, e = t.yy, f = t.yd;
  const double s1 = std::sqrt(a * a + d * d), s2 = std::sqrt(b * b + e * e);
  // Written as a negated "less than" so that NaN entries fail as well; the shear test below does
  // the same.
  if (!(std::fabs(s2 - s1) < k_breakdown_tolerance)) return false;
  scale = std::sqrt(s1 * s2);
  // The dot product of the two axes is 0 when they are perpendicular. It grows with the square of
  // the scale, so the same skew fails sooner in a large transformation.
  if (!(std::fabs(b * a + e * d) < k_breakdown_tolerance)) return false;
  // The minus sign makes clockwise positive: a counterclockwise quarter turn has a = 0 and d = 1,
  // which gives -90 degrees.
  const double theta = std::atan2(-d, a);
  angle_degrees = theta * Common::degrees_per_radian;
  // Expresses the translation in the turned axes: for that quarter turn, (0, 5) becomes (5, 0).
  // The scale is not divided out.
  translation = Geometry::Point_2D(c * std::cos(theta) - f * std::sin(theta), f * std::cos(theta) + c * std::sin(theta));
  return true;
}

bool copy_symbol(Symbol* source, Symbol* target) {
  return copy_of_kinds(source, target,
                       {Symbol_type::simple_marker_symbol, Symbol_type::picture_marker_symbol,
                        Symbol_type::simple_line_symbol, Symbol_type::simple_fill_symbol, Symbol_type::cim_symbol});
}

// The parameter types admit any line symbol, but the run-time type decides: a source of another
// kind returns false and leaves the target as it was.
bool copy_line_symbol(Line_symbol* source, Line_symbol* target) {
  return copy_of_kinds(source, target, {Symbol_type::simple_line_symbol});
}

// Goes through the same null, bit and kind tests as the other two, so a false result here also
// means an unchanged target.
bool copy_fill_symbol(Fill_symbol* source, Fill_symbol* target) {
  return copy_of_kinds(source, target, {Symbol_type::simple_fill_symbol});
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
