// Label_text_symbol: the label engine's view of a label class's text symbol.
// It holds the Text_symbol read from the class's symbol JSON and measures
// label text in pixels; the label layer clones that same text symbol to draw
// each placed label. Shared by its label class and its maker; read on the
// label engine's update thread once the class is registered.
#pragma once

#include <memory>
#include <string>

#include "geometry/core/envelope_2d.h"
#include "labeling/classes/label_symbol_interface.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
}
namespace Map_renderer {

class Text_symbol;

class Label_text_symbol : public Labeling::Label_symbol_interface {
 public:
  Label_text_symbol() = default;
  ~Label_text_symbol() override = default;

  // Reads one symbol from the parser's position with Symbol_2D::create and
  // keeps it when it is a text symbol; any other symbol, or none, leaves the
  // text symbol empty. The parser ends at the value's end either way. Throws
  // what Symbol_2D::create throws for malformed symbol JSON.
  void init_from_JSON(Common::JSON_parser& parser) override;
  // The text symbol's box of text at scale 1, in points, turned into pixels
  // (× pixels_per_inch() ÷ points_conversion_factor()) and widened by 4 % in
  // x. (0, 0, 0, 0) without a text symbol.
  Geometry::Envelope_2D measure_text(const std::string& text) const override;
  // The text symbol's size in points and its font family; without a text
  // symbol 0 and an empty name.
  float get_text_size() const override;
  const std::string& get_font_name() const override;

  // The held text symbol; null until init_from_JSON found one.
  const std::shared_ptr<Text_symbol>& get_text_symbol() const { return text_symbol_; }

 private:
  std::shared_ptr<Text_symbol> text_symbol_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
