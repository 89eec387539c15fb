#include "map_renderer/symbols/texture_font_symbol.h"

#include "geometry/model/multi_path.h"
#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/placeholder_sequence.h"
#include "map_renderer/pipeline/sequence_name.h"
#include "map_renderer/pipeline/text_sequence.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/graphic_sequences.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Where the text of a geometry stands; false for a geometry it does not label.
bool text_position(const Geometry::Geometry& geometry, Geometry::Point_2D& position) {
  switch (geometry.get_geometry_type()) {
    case Geometry::Geometry::point:
      position = static_cast<const Geometry::Point&>(geometry).get_xy();
      return true;
    case Geometry::Geometry::envelope:
    case Geometry::Geometry::polygon: {
      Geometry::Envelope_2D box;
      geometry.query_envelope(box);
      position = Geometry::Point_2D((box.xmin + box.xmax) * 0.5, (box.ymin + box.ymax) * 0.5);
      return true;
    }
    case Geometry::Geometry::polyline: {
      const auto& path = static_cast<const Geometry::Multi_path&>(geometry);
      position = path.get_xy(path.get_point_count() - 1);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::shared_ptr<Texture_font_symbol> Texture_font_symbol::create() {
  return std::make_shared<Texture_font_symbol>(Private_key());
}

std::shared_ptr<Texture_font_symbol> Texture_font_symbol::create(const std::string& text,
                                                                 const Cim_rasterizer::Font_info& font,
                                                                 const Cim_rasterizer::Text_info& text_info) {
  return std::make_shared<Texture_font_symbol>(Private_key(), text, font, text_info);
}

Texture_font_symbol::Texture_font_symbol(Private_key) : Text_symbol(Private_key()) {
  type_ = Symbol_type::texture_font_symbol;
  text_info_.horizontal_alignment = Text_info::Horizontal_alignment::left;
  text_info_.vertical_alignment = Text_info::Vertical_alignment::center;
  text_info_.text_color = Cim_rasterizer::Color_RGBA(0, 0, 0, 255);
  color_ = text_info_.text_color;
}

Texture_font_symbol::Texture_font_symbol(Private_key, const std::string& text, const Cim_rasterizer::Font_info& font,
                                         const Cim_rasterizer::Text_info& text_info)
    : Text_symbol(Private_key(), text, font, text_info) {
  type_ = Symbol_type::texture_font_symbol;
}

Texture_font_symbol::Texture_font_symbol(const Texture_font_symbol& other)
    : Text_symbol(other), font_bound_(other.font_bound_) {}

Texture_font_symbol::~Texture_font_symbol() { font_bound_.reset(); }

Texture_font_symbol& Texture_font_symbol::operator=(const Symbol& other) {
  return assign_as_<Texture_font_symbol>(other);
}

Texture_font_symbol& Texture_font_symbol::operator=(const Texture_font_symbol& other) {
  if (this == &other) return *this;
  Text_symbol::operator=(static_cast<const Text_symbol&>(other));
  font_bound_ = other.font_bound_;
  return *this;
}

std::shared_ptr<Symbol> Texture_font_symbol::clone() const { return std::make_shared<Texture_font_symbol>(*this); }

std::string Texture_font_symbol::texture_font_name() const { return Texture_font::texture_font_name(font_, text_info_); }

std::string Texture_font_symbol::texture_font_uri() const { return Texture_font::texture_font_uri(font_, text_info_); }

bool Texture_font_symbol::bind_texture_font(const std::shared_ptr<Textures_manager>& textures_manager) {
  if (!font_bound_.expired()) return true;
  if (!textures_manager) return false;
  const auto font = textures_manager->get_texture_font(texture_font_name(), false);
  font_bound_ = font;
  return font != nullptr;
}

void Texture_font_symbol::set_dirty() {
  font_bound_.reset();
  Symbol::set_dirty();
}

bool Texture_font_symbol::get_unique_name_(std::string&, int) const { return false; }

bool Texture_font_symbol::register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  // Without its pipeline the buffer is being torn down: nothing to bind to.
  if (!buffer) return true;
  if (const auto pipeline = buffer->vector_pipeline().lock()) bind_texture_font(pipeline->textures_manager());
  return true;
}

bool Texture_font_symbol::unregister_symbol(const std::shared_ptr<Graphic_buffer>&) { return true; }

std::shared_ptr<Multi_sequence> Texture_font_symbol::create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                                      double world_width, double, float angle,
                                                                      const Geometry::Point_2D&,
                                                                      const std::shared_ptr<Graphic>& graphic) const {
  if (!graphic || is_null_or_empty(graphic->geometry())) return nullptr;
  const auto font = font_bound_.lock();
  if (!font) {
    auto sequences = Multi_sequence::create();
    sequences->add_or_replace(text_sequence_name, Placeholder_sequence::create(texture_font_uri(), Sequence_type::text));
    return sequences;
  }
  const auto& geometry = graphic->geometry();
  Geometry::Point_2D position;
  if (!text_position(*geometry, position)) return nullptr;

  const double total = total_angle_(*graphic, angle);
  auto sequence = Text_sequence::create(font, Sequence::calc_local_origin(geometry, world_width), world_width,
                                        Sequence::Z_order(graphic->draw_index(), graphic->id(), 1),
                                        text_info_.text_color, static_cast<unsigned>(graphic->id()),
                                        static_cast<unsigned>(text_.size()));
  Graphic_sequences::set_up_marker(*sequence, buffer.get(), *graphic, alignment_ == Marker_angle_alignment::map);
  // The offsets go in as points: the text sequence places them unconverted.
  sequence->add_text_string(font, position, Geometry::Point_2D(xoffset_, yoffset_), text_, text_info_.text_color,
                            text_info_.horizontal_alignment, text_info_.vertical_alignment, total);
  Graphic_sequences::finish_marker(*sequence, *graphic, Sequence::zero_zero);

  auto sequences = Multi_sequence::create();
  sequences->add_or_replace(text_sequence_name, sequence);
  return sequences;
}

void Texture_font_symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&,
                                                            std::shared_ptr<Multi_sequence>, double, double, float,
                                                            const Geometry::Point_2D&,
                                                            const std::shared_ptr<Graphic>&) const {}

Geometry::Envelope_2D Texture_font_symbol::measure_text(const std::string& text, double scale) const {
  const auto font = font_bound_.lock();
  if (!font) return Geometry::Envelope_2D(0, 0, 0, 0);
  Geometry::Envelope_2D box =
      font->measure_single_line_text_box(text, text_info_.horizontal_alignment, text_info_.vertical_alignment);
  box.scale(double(pixels_to_device_points(1.0f)));
  box.scale(scale);
  return box;
}

std::shared_ptr<HAL::Image_ARGB_32> Texture_font_symbol::get_symbol_data(int&, float&, float&, bool&,
                                                                         Geometry::Point_2D&, Geometry::Point_2D&,
                                                                         float&, float&, int, int) {
  return nullptr;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
