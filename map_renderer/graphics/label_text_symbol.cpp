#include "map_renderer/graphics/label_text_symbol.h"

#include "common/json_parser.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/symbols/text_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
// Label boxes are a little wider than the text so neighbouring labels keep
// apart.
constexpr double k_label_width_factor = 1.04;
}  // namespace

void Label_text_symbol::init_from_JSON(Common::JSON_parser& parser) {
  std::shared_ptr<Symbol> symbol = Symbol_2D::create(parser);
  // The factory leaves a value it does not make unread; the label class's
  // reader goes on after it, so step over it here.
  if (!symbol) parser.skip_children();
  text_symbol_ = std::dynamic_pointer_cast<Text_symbol>(symbol);
}

Geometry::Envelope_2D Label_text_symbol::measure_text(const std::string& text) const {
  if (!text_symbol_) return Geometry::Envelope_2D(0, 0, 0, 0);
  Geometry::Envelope_2D box = text_symbol_->measure_text(text, 1.0);
  const double to_pixels = static_cast<double>(pixels_per_inch()) / points_conversion_factor();
  box.xmin *= to_pixels * k_label_width_factor;
  box.xmax *= to_pixels * k_label_width_factor;
  box.ymin *= to_pixels;
  box.ymax *= to_pixels;
  return box;
}

float Label_text_symbol::get_text_size() const { return text_symbol_ ? text_symbol_->font_info().size : 0.0f; }

const std::string& Label_text_symbol::get_font_name() const {
  static const std::string empty;
  return text_symbol_ ? text_symbol_->font_info().family : empty;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
