// The sequences of simple line symbols: a line of the style's dash-pattern
// glyph at the symbol's pixel width over the graphic's paths.
#include "common/exception.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphic_sequences/graphic_sequence_builder.h"
#include "map_renderer/graphic_sequences/graphic_sequences.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/line_sequence.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_line_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Lines wider than this (points) are always drawn with joins.
constexpr float k_joined_width_points = 1.5f;

// Whether a polyline or polygon has a path with a turn to join.
bool has_path_longer_than_two_points(const Geometry::Multi_path& path) {
  // Works path by path, not on the total: sizes 2, 2 and 3 give true at the third path, while two
  // separate segments give false although they have four points together. A path of two points is
  // a single segment with no corner.
  for (int i = 0; i < path.get_path_count(); ++i) {
    if (path.get_path_size(i) > 2) return true;
  }
  return false;
}

}  // namespace

// Style and pixel width are the same pair that get_line_glyph is asked for, so lines that differ
// only in colour share a name.
std::string Graphic_sequence_builder::unique_name(const Simple_line_symbol& symbol) const {
  return Textures_manager::simple_line_symbol_glyph_name(symbol.style(), symbol.width_pixels());
}

bool Graphic_sequence_builder::register_symbol(const Simple_line_symbol& symbol,
                                               const std::shared_ptr<Graphic_buffer>& buffer) const {
  if (!buffer) return false;
  const auto textures = Graphic_sequences::textures_of(*buffer);
  // Asks for the glyph by the same style and width as create_line_sequence does later. A failure
  // throws here, whereas drawing without the glyph just yields no line.
  if (!textures || !textures->get_line_glyph(symbol.style(), symbol.width_pixels()))
    throw std::make_shared<Common::Exception>(
        "Failed to create glyph for simple line symbol", 0,
        "virtual bool Kaldo_pelltide::Map_renderer::Simple_line_symbol::register_symbol(const "
        "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic_buffer>&)");
  return true;
}

std::shared_ptr<Multi_sequence> Graphic_sequence_builder::create_sequences(
    const Simple_line_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
    double units_per_pixel, const std::shared_ptr<Graphic>& graphic) const {
  // Created before the line is tried, so the caller gets an empty set, not null, when there is
  // nothing to draw.
  auto sequences = Multi_sequence::create();
  if (auto line = symbol.create_line_sequence(buffer, world_width, units_per_pixel, graphic, 1, false))
    sequences->add_or_replace(Simple_line_symbol::line_sequence_name, line);
  return sequences;
}

// Builds the line again at the new scale and moves its vertices into the existing sequence, so the
// set keeps the same object under the same name.
void Graphic_sequence_builder::refresh_scale_dependent_sequences(const Simple_line_symbol& symbol,
                                                                 const std::shared_ptr<Graphic_buffer>& buffer,
                                                                 const std::shared_ptr<Multi_sequence>& current,
                                                                 double world_width, double units_per_pixel,
                                                                 const std::shared_ptr<Graphic>& graphic) const {
  if (!current || !current->scale_dependent()) return;
  const auto line = (*current)[Simple_line_symbol::line_sequence_name];
  // A line built without connectors is marked as not scale-dependent and needs no new vertices, so
  // the costlier rebuild is avoided.
  if (!line || !line->scale_dependent()) return;
  // Uses the same sub-order and connector flag as create_sequences, so that the rebuilt line
  // follows the same rules. If nothing comes back, the old vertices stay.
  if (auto fresh = symbol.create_line_sequence(buffer, world_width, units_per_pixel, graphic, 1, false))
    line->transfer_vertices(fresh);
}

// Draws in the symbol's own colour. The overload it calls takes the colour as an argument, so that
// one line symbol can also be drawn in a colour other than its own.
std::shared_ptr<Sequence> Graphic_sequence_builder::create_line_sequence(const Simple_line_symbol& symbol,
                                                                         const std::shared_ptr<Graphic_buffer>& buffer,
                                                                         double world_width, double units_per_pixel,
                                                                         const std::shared_ptr<Graphic>& graphic,
                                                                         short sub_order, bool force_connectors) const {
  return create_line_sequence(symbol, buffer, world_width, units_per_pixel, graphic, symbol.color(), sub_order,
                              force_connectors);
}

std::shared_ptr<Line_sequence> Graphic_sequence_builder::create_line_sequence(
    const Simple_line_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
    double units_per_pixel, const std::shared_ptr<Graphic>& graphic, const Cim_rasterizer::Color_RGBA& color,
    short sub_order, bool force_connectors) const {
  if (!buffer || !graphic) return nullptr;
  const auto& geometry = graphic->geometry();
  if (!geometry || geometry->is_empty()) return nullptr;
  const int type = graphic->geometry_type();
  const bool is_envelope = type == Geometry::Geometry::envelope;
  if (!is_envelope && type != Geometry::Geometry::polyline && type != Geometry::Geometry::polygon) return nullptr;
  const float pixels = symbol.width_pixels();
  // Written as a negated comparison so that a NaN width is turned away along with zero and
  // negative ones.
  if (!(pixels > 0)) return nullptr;
  const auto path = Sequence::to_multi_path_(geometry);
  // An envelope is exempt from the point count, having been accepted by its type. For polylines
  // and polygons fewer than two points make no segment.
  if (!path || (!is_envelope && path->get_point_count() < 2)) return nullptr;
  const auto textures = Graphic_sequences::textures_of(*buffer);
  // Fetched by style and pixel width, the key used at registration; with no glyph there is no
  // pattern to draw and the result is null.
  const auto glyph = textures ? textures->get_line_glyph(symbol.style(), pixels) : nullptr;
  if (!glyph) return nullptr;

  auto sequence =
      Line_sequence::create(glyph->mosaic.lock(), Sequence::calc_local_origin(geometry, world_width), world_width,
                            Graphic_sequences::z_order(*graphic, sub_order), color, unsigned(graphic->id()), 1);
  sequence->set_use_index_buffer(buffer->uses_index_buffer());
  // Any one of three reasons asks for joins: the caller, the width or a selection halo. The width
  // limit itself is excluded, so 1.5 points stays unjoined and 2 points is joined.
  bool joined = force_connectors || symbol.width_points() > k_joined_width_points ||
                Graphic_sequences::selected_with_halo(*graphic);
  // Takes the joins back when there is no corner to put one on, even if the caller forced them: a
  // straight line of two points goes the plain way at any width. Envelopes skip the test because
  // they have corners by their shape.
  if (joined && !is_envelope) joined = has_path_longer_than_two_points(*path);
  // Ties the refresh to the way the line is built: refresh_scale_dependent_sequences acts only on
  // lines marked here. The flag and the branch below must agree, or a joined line would keep the
  // joins of an old scale.
  sequence->set_scale_dependent(joined);
  if (joined) {
    sequence->add_lines_with_connectors(glyph, *path, color, units_per_pixel);
  } else {
    sequence->add_lines_without_connectors(glyph, *path, color, units_per_pixel);
  }
  // Comes after the vertices are added, in the same order as for the fills.
  Graphic_sequences::follow_graphic(*sequence, *graphic);
  return sequence;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
