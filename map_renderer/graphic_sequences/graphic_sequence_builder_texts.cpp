// The sequences of text symbols: a glyph of the whole rendered text per
// point (and per placement of other geometries), or for texture-font symbols
// a text sequence of the font's glyphs; with the text measures, glyph
// releases and texture fonts the text symbols ask of the pipeline.
#include "cim_rasterizer/carto/transformation_cursor.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "common/exception.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphic_sequences/graphic_sequence_builder.h"
#include "map_renderer/graphic_sequences/graphic_sequences.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/placeholder_sequence.h"
#include "map_renderer/pipeline/point_sequence.h"
#include "map_renderer/pipeline/symbol_draw_helper_cpp.h"
#include "map_renderer/pipeline/text_sequence.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/text_symbol.h"
#include "map_renderer/symbols/texture_font_symbol.h"
#include "map_renderer/view/angle_deg.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// The text-on-point placement, which yields each point of a multipoint and
// the envelope centre of a polyline or polygon.
constexpr int k_point_text_placement = 200;

// The symbol's total angle in [0, 360): its own plus the graphic's
// orientation and the renderer's angle, each folded into (−180, 180].
double total_angle(const Text_symbol& symbol, const Graphic& graphic, float angle) {
  // The graphic's and the renderer's angles are summed before folding. With a symbol angle of 100
  // and a turn of 120, the sum of 220 folds to -140, and the step below brings it back to 220.
  const float turn = graphic.orientation_angle() + angle;
  double total = fold_angle_deg(fold_angle_deg(symbol.angle()) + fold_angle_deg(turn));
  if (total < 0) total += 360;
  return total;
}

// Where the text of a geometry stands; false for a geometry it does not label.
bool text_position(const Geometry::Geometry& geometry, Geometry::Point_2D& position) {
  // Serves the texture-font texts, which get a single position. The position is written only when
  // the result is true. A multipoint ends in the default case and gets no text, whereas the glyph
  // texts place one at each of its points.
  switch (geometry.get_geometry_type()) {
    case Geometry::Geometry::point:
      position = static_cast<const Geometry::Point&>(geometry).get_xy();
      return true;
    case Geometry::Geometry::envelope:
    case Geometry::Geometry::polygon: {
      Geometry::Envelope_2D box;
      geometry.query_envelope(box);
      // The centre of the bounding box, not of the shape: a box from (0, 0) to (10, 4) gives (5,
      // 2). For a concave polygon this point can lie outside the area.
      position = Geometry::Point_2D((box.xmin + box.xmax) * 0.5, (box.ymin + box.ymax) * 0.5);
      return true;
    }
    case Geometry::Geometry::polyline: {
      const auto& path = static_cast<const Geometry::Multi_path&>(geometry);
      // A polyline carries its text at the last vertex, index 4 of 5. The path must have at least
      // one point, which create_sequences ensures by turning empty geometries away first.
      position = path.get_xy(path.get_point_count() - 1);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// The mode is read from the Vector_pipeline class and not from one pipeline, so the answer does
// not depend on a buffer.
bool Graphic_sequence_builder::text_rendered_with_texture_fonts() const {
  return Vector_pipeline::text_rendering_mode() == Text_rendering_mode::texture_font;
}

int Graphic_sequence_builder::selection_size_in_pixels() const { return Vector_pipeline::selection_size_in_pixels(); }

void Graphic_sequence_builder::release_glyph(Texture_glyph& glyph) const { glyph.release(); }

// Measures the text at its own size, scales the result and lets the draw helper align the box
// around the anchor. When measuring fails the result is a default-constructed envelope, not an
// exception.
Geometry::Envelope_2D Graphic_sequence_builder::measure_text(const Text_symbol& symbol, const std::string& text,
                                                             double scale) const {
  Symbol_draw_helper_cpp::Text_extent extent;
  if (!Symbol_draw_helper_cpp::measure_text(text, symbol.font_info(), symbol.text_info(), extent))
    return Geometry::Envelope_2D();
  // The outline surrounds the text, so its width counts once on each side. It is added after
  // scaling: a width of 50 at scale 2 with an outline_width of 1.5 gives 50 * 2 + 3 = 103.
  const double halo = 2.0 * symbol.text_info().outline_width;
  return Symbol_draw_helper_cpp::aligned_text_box(extent.width * scale + halo, extent.height * scale + halo,
                                                  extent.descent * scale, symbol.text_info());
}

// Makes the glyph that create_sequences later looks up under the same name without a provider, so
// this has to run first. False means there is no buffer or no pipeline, and the symbol is then
// left as it was; a glyph that cannot be made throws.
bool Graphic_sequence_builder::register_symbol(Text_symbol& symbol,
                                               const std::shared_ptr<Graphic_buffer>& buffer) const {
  if (!buffer) return false;
  // Both conditions are needed: a symbol that is not dirty may still have no glyph, and a dirty
  // one may hold a glyph of its former look.
  if (!symbol.dirty_ && symbol.glyph_) return true;
  const auto pipeline = buffer->vector_pipeline().lock();
  if (!pipeline) return false;
  // Has to happen before glyph_ is overwritten below, while the symbol still refers to the old
  // glyph. The symbol then passes itself as the provider of the new one.
  symbol.unregister_symbol(buffer);
  // A whole label is too wide to pack well among markers: texts share atlases of their own.
  symbol.glyph_ = pipeline->textures_manager()->get_symbol_glyph(symbol.unique_name_cached_(), &symbol,
                                                                 Textures_manager::text_atlas);
  if (!symbol.glyph_)
    throw std::make_shared<Common::Exception>(
        "Failed to create glyph for text symbol", 0,
        "virtual bool Kaldo_pelltide::Map_renderer::Text_symbol::register_symbol(const "
        "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic_buffer>&)");
  return true;
}

// The whole rendered text is one glyph, so a placement costs one add_glyph call however long the
// text is. A glyph that is not there or whose mosaic has expired gives null; unlike the
// texture-font overload, this one returns no placeholder.
std::shared_ptr<Multi_sequence> Graphic_sequence_builder::create_sequences(
    const Text_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer, double world_width, float angle,
    const Geometry::Point_2D& origin, const std::shared_ptr<Graphic>& graphic) const {
  if (!graphic || !buffer || is_null_or_empty(graphic->geometry())) return nullptr;
  const auto& geometry = graphic->geometry();
  const int type = geometry->get_geometry_type();
  // Leaves only points, which are placed directly, and multi-vertex geometries, which go through
  // the placement below.
  if (type != Geometry::Geometry::point && !Geometry::Geometry::is_multi_vertex(type)) return nullptr;
  const auto pipeline = buffer->vector_pipeline().lock();
  if (!pipeline) return nullptr;
  const auto glyph =
      pipeline->textures_manager()->get_symbol_glyph(symbol.unique_name_cached_(), nullptr, Textures_manager::packed);
  if (!glyph) return nullptr;
  const auto mosaic = glyph->mosaic.lock();
  if (!mosaic) return nullptr;

  const double total = total_angle(symbol, *graphic, angle);
  auto sequence = Point_sequence::create(mosaic, Sequence::calc_local_origin(geometry, world_width), world_width,
                                         Sequence::Z_order(graphic->draw_index(), graphic->id(), 1),
                                         symbol.glyph_color_, static_cast<unsigned>(graphic->id()), 1);
  Graphic_sequences::set_up_marker(*sequence, buffer.get(), *graphic, symbol.alignment_ == Marker_angle_alignment::map);

  // Offsets and origin come in points and are converted together, since add_glyph takes offset and
  // pivot in pixels.
  const Symbol::Points_to_pixels to_pixels = Symbol::points_to_pixels();
  const Geometry::Point_2D offset(to_pixels(symbol.xoffset_), to_pixels(symbol.yoffset_));
  const Geometry::Point_2D pivot(to_pixels(float(origin.x)), to_pixels(float(origin.y)));
  if (type == Geometry::Geometry::point) {
    sequence->add_glyph(glyph, static_cast<const Geometry::Point&>(*geometry).get_xy(), offset, symbol.glyph_color_,
                        total, pivot);
  } else {
    Cim_rasterizer::Text_placement placement;
    placement.set_type(k_point_text_placement);
    const auto cursor = placement.execute(geometry, Geometry::Envelope_2D(0, 0, 0, 0), 1.0);
    Geometry::Point_2D at;
    // The cursor fills these two along with the position, but they are not used afterwards: the
    // glyph is placed by position, offset, angle and pivot.
    int horizontal = -1, vertical = -1;
    // Without a cursor the loop is skipped, and the sequence is still returned, with no glyphs in
    // it.
    while (cursor && cursor->next(at, horizontal, vertical))
      sequence->add_glyph(glyph, at, offset, symbol.glyph_color_, total, pivot);
  }
  // Comes after the loop because scale and opacity act on glyphs already added.
  Graphic_sequences::finish_marker(*sequence, *graphic, pivot);
  sequence->set_vertices_cw_rotation_deg(float(total));

  auto sequences = Multi_sequence::create();
  sequences->add_or_replace(Text_symbol::text_sequence_name, sequence);
  return sequences;
}

// Derived from the font and text settings, not from text_, so symbols that differ only in their
// wording ask for the same font.
std::string Graphic_sequence_builder::texture_font_name(const Texture_font_symbol& symbol) const {
  return Texture_font::texture_font_name(symbol.font_info(), symbol.text_info());
}

std::string Graphic_sequence_builder::texture_font_uri(const Texture_font_symbol& symbol) const {
  return Texture_font::texture_font_uri(symbol.font_info(), symbol.text_info());
}

// The symbol holds its font weakly and does not keep it alive. Once the font is gone the binding
// expires, and the next call looks it up again by name. False means that there was no manager or
// that it had no such font.
bool Graphic_sequence_builder::bind_texture_font(Texture_font_symbol& symbol,
                                                 const std::shared_ptr<Textures_manager>& textures_manager) const {
  if (!symbol.font_bound_.expired()) return true;
  if (!textures_manager) return false;
  const auto font = textures_manager->get_texture_font(symbol.texture_font_name(), false);
  symbol.font_bound_ = font;
  return font != nullptr;
}

// The result of the binding is ignored on purpose of the return value: true does not promise a
// font. A symbol left unbound is handled in create_sequences, which then returns a placeholder
// with the font's URI.
bool Graphic_sequence_builder::register_symbol(Texture_font_symbol& symbol,
                                               const std::shared_ptr<Graphic_buffer>& buffer) const {
  // Without its pipeline the buffer is being torn down: nothing to bind to.
  if (!buffer) return true;
  if (const auto pipeline = buffer->vector_pipeline().lock()) symbol.bind_texture_font(pipeline->textures_manager());
  return true;
}

// The buffer may be null here, because it is only handed to set_up_marker, which then assumes an
// indexed buffer. Null comes back for a missing graphic, an empty geometry or one without a text
// position.
std::shared_ptr<Multi_sequence> Graphic_sequence_builder::create_sequences(
    const Texture_font_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer, double world_width, float angle,
    const std::shared_ptr<Graphic>& graphic) const {
  if (!graphic || is_null_or_empty(graphic->geometry())) return nullptr;
  // The lock keeps the font alive until the text has been laid out. An expired font leads to a
  // placeholder, so the graphic is marked as waiting and not dropped.
  const auto font = symbol.font_bound_.lock();
  if (!font) {
    auto sequences = Multi_sequence::create();
    sequences->add_or_replace(Texture_font_symbol::text_sequence_name,
                              Placeholder_sequence::create(symbol.texture_font_uri(), Sequence_type::text));
    return sequences;
  }
  const auto& geometry = graphic->geometry();
  Geometry::Point_2D position;
  if (!text_position(*geometry, position)) return nullptr;

  const double total = total_angle(symbol, *graphic, angle);
  auto sequence =
      Text_sequence::create(font, Sequence::calc_local_origin(geometry, world_width), world_width,
                            Sequence::Z_order(graphic->draw_index(), graphic->id(), 1), symbol.text_info_.text_color,
                            static_cast<unsigned>(graphic->id()), static_cast<unsigned>(symbol.text_.size()));
  Graphic_sequences::set_up_marker(*sequence, buffer.get(), *graphic, symbol.alignment_ == Marker_angle_alignment::map);
  // The offsets go in as points: the text sequence places them unconverted.
  sequence->add_text_string(font, position, Geometry::Point_2D(symbol.xoffset_, symbol.yoffset_), symbol.text_,
                            symbol.text_info_.text_color, symbol.text_info_.horizontal_alignment,
                            symbol.text_info_.vertical_alignment, total);
  // This overload has no origin parameter, so the text is scaled about the zero point instead of a
  // pivot of the symbol's.
  Graphic_sequences::finish_marker(*sequence, *graphic, Sequence::zero_zero);

  auto sequences = Multi_sequence::create();
  sequences->add_or_replace(Texture_font_symbol::text_sequence_name, sequence);
  return sequences;
}

Geometry::Envelope_2D Graphic_sequence_builder::measure_text(const Texture_font_symbol& symbol, const std::string& text,
                                                             double scale) const {
  const auto font = symbol.font_bound_.lock();
  // An unbound symbol measures as a zero box, so a size taken before the font is bound says
  // nothing about the text.
  if (!font) return Geometry::Envelope_2D(0, 0, 0, 0);
  Geometry::Envelope_2D box = font->measure_single_line_text_box(text, symbol.text_info_.horizontal_alignment,
                                                                 symbol.text_info_.vertical_alignment);
  // The font measures in pixels. The first factor turns pixels into device points and the second
  // is the caller's: if a pixel were 0.75 device points, a width of 40 at scale 2 would become 40
  // * 0.75 * 2 = 60.
  box.scale(double(Symbol::pixels_to_device_points(1.0f)));
  box.scale(scale);
  return box;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
