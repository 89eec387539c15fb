// The sequences of picture symbols: a picture marker's glyph per point or
// vertex, a picture fill's pattern over areas (with its outline), and a
// placeholder for a picture the host is still fetching.
#include "common/exception.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphic_sequences/graphic_sequence_builder.h"
#include "map_renderer/graphic_sequences/graphic_sequences.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/line_sequence.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/placeholder_sequence.h"
#include "map_renderer/pipeline/point_sequence.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/picture_fill_symbol.h"
#include "map_renderer/symbols/picture_marker_symbol.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/symbol_picture.h"
#include "map_renderer/view/angle_deg.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Envelopes and polygons count as areas. create_area_sequence also accepts polylines, so it is
// this test in create_sequences that turns a polyline away from a picture fill.
bool graphic_sequence_builder_pictures_is_area(int type) { return type == Geometry::Geometry::envelope || type == Geometry::Geometry::polygon; }

// The outline sequence by the rules of Picture_fill_symbol::create_sequences;
// null for none.
std::shared_ptr<Sequence> create_picture_outline_sequence(const Picture_fill_symbol& symbol,
                                                  const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                  double units_per_pixel, const std::shared_ptr<Graphic>& graphic) {
  // The symbol's own outline wins, even on a selected graphic; the default one below is tried only
  // when this one draws nothing. Sub-order 2 sorts the outline after the fill, which
  // create_sequences builds with sub-order 1.
  if (Graphic_sequences::draws_outline(symbol.outline()))
    return symbol.outline()->create_line_sequence(buffer, world_width, units_per_pixel, graphic, 2, false);
  // A fill without a visible outline gets a line only while it is selected with a halo. In the
  // other cases null tells the callers that there is no outline to store.
  if (!Graphic_sequences::selected_with_halo(*graphic)) return nullptr;
  const auto pipeline = Graphic_sequences::pipeline_of(*buffer);
  // The default outline belongs to the pipeline and has to be initialised first;
  // default_null_outline is dereferenced right after, so a failed initialisation must end here.
  if (!pipeline || !pipeline->init_default_outlines_()) return nullptr;
  return pipeline->default_null_outline()->create_line_sequence(buffer, world_width, units_per_pixel, graphic, 2,
                                                                false);
}

}  // namespace

// Returns false while there is nothing to register with (no picture data, or the pipeline is gone)
// and then leaves cached_name and dirty untouched, so a later call can try again. A glyph that
// cannot be made throws instead, with message and where passed into the exception as the caller
// gave them.
bool Graphic_sequence_builder::register_picture_glyph(const Graphic_buffer& buffer, const Symbol_picture& picture,
                                                      const std::string& name, std::string& cached_name, bool& dirty,
                                                      Symbol_data_provider* provider, bool own_mosaic,
                                                      const char* message, const char* where) const {
  if (!picture.image || !picture.image->has_data()) return false;
  const auto textures = Graphic_sequences::textures_of(buffer);
  if (!textures) return false;
  // The checks for picture data and pipeline come first, so even a symbol that is already
  // registered gets false once either is gone.
  if (!dirty) return true;
  // A picture or size that changed since the last registration gets the
  // glyph of its own key: under the old one the old picture would be drawn.
  cached_name = name;
  if (!textures->get_symbol_glyph(cached_name, provider,
                                  own_mosaic ? Textures_manager::own_mosaic : Textures_manager::packed))
    throw std::make_shared<Common::Exception>(message, 0, where);
  // Cleared only once the glyph exists: a throw above leaves the flag set, so the next call
  // registers again instead of returning true for a glyph that was never made.
  dirty = false;
  return true;
}

// Builds one Point_sequence holding a glyph per point or vertex and returns it in a set under the
// picture's sequence name. The glyph is looked up by the symbol's name without a provider, unlike
// in register_picture_glyph, and a lookup that yields no glyph ends in null.
std::shared_ptr<Multi_sequence> Graphic_sequence_builder::create_sequences(
    const Picture_marker_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer, double world_width, float angle,
    const Geometry::Point_2D& origin, const std::shared_ptr<Graphic>& graphic) const {
  const std::string& name = symbol.unique_name_cached_();
  if (!graphic || !buffer || is_null_or_empty(graphic->geometry()) || name.empty()) return nullptr;
  const auto textures = Graphic_sequences::textures_of(*buffer);
  if (!textures) return nullptr;
  const auto& geometry = graphic->geometry();
  const int type = geometry->get_geometry_type();
  // What passes is either a point or a multi-vertex geometry. Both static_casts further down rely
  // on this, so a type added here needs its own branch there.
  if (type != Geometry::Geometry::point && !Geometry::Geometry::is_multi_vertex(type)) return nullptr;

  const auto picture = symbol.image();
  if (!picture || !picture->has_data()) {
    // Null and a placeholder tell the caller different things: null when no download is needed and
    // so nothing is to be expected, a placeholder when the picture is still to come. The
    // placeholder is stored under the same name as the real sequence.
    if (!symbol.image_download_required()) return nullptr;
    // Stands for the picture until the host delivers it.
    auto waiting = Multi_sequence::create();
    waiting->add_or_replace(Picture_marker_symbol::picture_sequence_name,
                            Placeholder_sequence::create(name, Sequence_type::point));
    return waiting;
  }
  const auto glyph = textures->get_symbol_glyph(name, nullptr, Textures_manager::packed);
  if (!glyph) return nullptr;
  // The glyph refers to its mosaic weakly. Locking it keeps the mosaic alive while the sequence is
  // built, and an expired one means there is no texture to draw from.
  const auto mosaic = glyph->mosaic.lock();
  if (!mosaic) return nullptr;

  // With an orientation of 170, a renderer angle of 30 and a symbol angle of -90, the first sum of
  // 200 folds to -160, and -160 + -90 = -250 folds to 110.
  double total = fold_angle_deg(fold_angle_deg(graphic->orientation_angle() + angle) + fold_angle_deg(symbol.angle_));
  // Moves the folded angle into [0, 360): the same 170 and 30 with a symbol angle of 0 give -160,
  // which becomes 200.
  if (total < 0) total += 360;

  // A null pointer marks the single-point case; the count and the choice of how glyphs are added
  // both depend on it.
  const auto* vertices =
      type == Geometry::Geometry::point ? nullptr : &static_cast<const Geometry::Multi_vertex_geometry&>(*geometry);
  const unsigned count = vertices ? unsigned(vertices->get_point_count()) : 1u;
  // The last argument is the number of glyphs added below: one for a point, otherwise one per
  // vertex.
  auto sequence =
      Point_sequence::create(mosaic, Sequence::calc_local_origin(geometry, world_width), world_width,
                             Graphic_sequences::z_order(*graphic, 1), symbol.color_, unsigned(graphic->id()), count);
  sequence->set_use_index_buffer(buffer->uses_index_buffer());
  sequence->set_scale_dependent(false);
  // The mode decides whether the marker turns with the map or stays fixed to the screen. The
  // sequence gets a turn of 0 because the total angle is handed to each glyph instead.
  sequence->set_orientation(
      symbol.alignment_ == Marker_angle_alignment::map ? HAL::Orientation_mode::map : HAL::Orientation_mode::screen, 0);

  // The symbol's offsets and the origin are given in points. Both pass through the same converter,
  // so that offset and pivot reach add_glyph in pixels.
  const Symbol::Points_to_pixels to_pixels = Symbol::points_to_pixels();
  const Geometry::Point_2D offset(to_pixels(symbol.xoffset_), to_pixels(symbol.yoffset_));
  const Geometry::Point_2D pivot(to_pixels(float(origin.x)), to_pixels(float(origin.y)));
  if (!vertices) {
    sequence->add_glyph(glyph, static_cast<const Geometry::Point&>(*geometry).get_xy(), offset, symbol.color_, total,
                        pivot);
  } else {
    // Vertices share one offset, angle and pivot and differ only in position. A line or polygon
    // therefore shows the picture at its vertices and not along its segments.
    for (unsigned i = 0; i < count; ++i)
      sequence->add_glyph(glyph, vertices->get_xy(int(i)), offset, symbol.color_, total, pivot);
  }
  // Must follow the glyphs, because it scales what the sequence already holds. It uses the pivot
  // the glyphs were added with, so rotation and scaling share one centre.
  if (graphic->scale_factor() != 1.0f) sequence->scale(graphic->scale_factor(), pivot);
  Graphic_sequences::follow_graphic(*sequence, *graphic);
  sequence->set_vertices_cw_rotation_deg(float(total));

  auto sequences = Multi_sequence::create();
  sequences->add_or_replace(Picture_marker_symbol::picture_sequence_name, sequence);
  return sequences;
}

// Fill and outline are decided independently: a picture that is missing or still loading does not
// hold back the outline. The returned set can therefore be empty, while null is kept for a missing
// buffer or graphic, an empty geometry or one that is no area.
std::shared_ptr<Multi_sequence> Graphic_sequence_builder::create_sequences(
    const Picture_fill_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
    double units_per_pixel, const std::shared_ptr<Graphic>& graphic) const {
  const std::string& name = symbol.unique_name_cached_();
  if (!buffer || !graphic || is_null_or_empty(graphic->geometry()) || !graphic_sequence_builder_pictures_is_area(graphic->geometry_type()))
    return nullptr;
  auto sequences = Multi_sequence::create();
  const auto picture = symbol.image();
  if (picture && picture->has_data()) {
    // A null fill, from a missing glyph or an area that tessellates into nothing, is left out of
    // the set rather than stored as a null entry.
    if (auto fill = symbol.create_area_sequence(buffer, world_width, units_per_pixel, graphic, 1))
      sequences->add_or_replace(Picture_fill_symbol::fill_sequence_name, fill);
  } else if (symbol.image_download_required()) {
    // Marks the graphic as waiting for the picture.
    sequences->add_or_replace(Picture_fill_symbol::fill_sequence_name,
                              Placeholder_sequence::create(name, Sequence_type::area));
  }
  if (auto outline = create_picture_outline_sequence(symbol, buffer, world_width, units_per_pixel, graphic))
    sequences->add_or_replace(Picture_fill_symbol::outline_sequence_name, outline);
  return sequences;
}

// Only the outline is redone after a scale change. The fill is marked as not scale dependent when
// it is created, so its vertices stay as they are.
void Graphic_sequence_builder::refresh_scale_dependent_sequences(const Picture_fill_symbol& symbol,
                                                                 const std::shared_ptr<Graphic_buffer>& buffer,
                                                                 const std::shared_ptr<Multi_sequence>& current,
                                                                 double world_width, double units_per_pixel,
                                                                 const std::shared_ptr<Graphic>& graphic) const {
  if (!buffer || !current || !graphic) return;
  // The callback runs only if refresh_outline finds that a new outline may be needed, so an
  // outline that does not depend on the scale costs no line building.
  Graphic_sequences::refresh_outline(buffer, *current, Picture_fill_symbol::outline_sequence_name, *graphic, [&] {
    return create_picture_outline_sequence(symbol, buffer, world_width, units_per_pixel, graphic);
  });
}

// Builds the pattern alone, without outline or placeholder. The unnamed double is the
// units_per_pixel that create_sequences passes on; nothing here depends on it, in keeping with the
// sequence not being scale dependent.
std::shared_ptr<Sequence> Graphic_sequence_builder::create_area_sequence(const Picture_fill_symbol& symbol,
                                                                         const std::shared_ptr<Graphic_buffer>& buffer,
                                                                         double world_width, double,
                                                                         const std::shared_ptr<Graphic>& graphic,
                                                                         short sub_order) const {
  const std::string& name = symbol.unique_name_cached_();
  if (!buffer || !graphic || is_null_or_empty(graphic->geometry())) return nullptr;
  const auto& geometry = graphic->geometry();
  const int type = graphic->geometry_type();
  if (!graphic_sequence_builder_pictures_is_area(type) && type != Geometry::Geometry::polyline) return nullptr;
  const auto textures = Graphic_sequences::textures_of(*buffer);
  const auto glyph = textures ? textures->get_symbol_glyph(name, nullptr, Textures_manager::packed) : nullptr;
  if (!glyph) return nullptr;
  const auto mosaic = glyph->mosaic.lock();
  if (!mosaic) return nullptr;

  // No room reserved: add_fill hands the polygon over in one block.
  auto sequence =
      Area_sequence::create(mosaic, Sequence::calc_local_origin(geometry, world_width), world_width,
                            Graphic_sequences::z_order(*graphic, sub_order), symbol.color_, unsigned(graphic->id()), 0);
  sequence->set_use_index_buffer(buffer->uses_index_buffer());
  sequence->set_scale_dependent(false);
  // The pattern turns with the symbol's angle, fixed to the map.
  sequence->set_orientation(HAL::Orientation_mode::map, symbol.angle_);
  const auto area = Sequence::to_multi_path_(geometry);
  // The geometry type was checked above, so null means that the conversion itself failed. That is
  // raised as an error and not passed off as an area without a fill.
  if (!area)
    throw std::make_shared<Common::Exception>(
        "Invalid geometry type for area sequence", 0,
        "virtual std::shared_ptr<Kaldo_pelltide::Map_renderer::Sequence> "
        "Kaldo_pelltide::Map_renderer::Picture_fill_symbol::create_area_sequence(const "
        "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic_buffer>&, double, double, const "
        "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic>&, short int) const");
  // By now an envelope has become a multipath as well, so the tessellator gets one kind of
  // geometry for each accepted type. Pattern size is governed by xscale_ and yscale_.
  sequence->add_fill(buffer->tessellator(), *area, glyph, 0.0f, symbol.color_, symbol.xscale_, symbol.yscale_);
  Graphic_sequences::follow_graphic(*sequence, *graphic);
  // A degenerate area tessellates into nothing and draws no fill.
  if (sequence->vertex_list().vertex_count() == 0) return nullptr;
  return sequence;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
