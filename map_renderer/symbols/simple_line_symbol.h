// Simple_line_symbol: a line of one colour and width in a dash style, also
// the outline of markers and fills. Made by create; shared objects, one
// builder thread at a time.
#pragma once

#include <memory>

#include "map_renderer/symbols/line_symbol.h"
#include "map_renderer/symbols/symbol_styles.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Simple_line_symbol : public Line_symbol {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // Opaque red, 1 point, solid.
  static std::shared_ptr<Simple_line_symbol> create();
  explicit Simple_line_symbol(Private_key);
  ~Simple_line_symbol() override;
  Simple_line_symbol(const Simple_line_symbol&) = default;

  std::shared_ptr<Symbol> clone() const override;

  // Copies the line's colour, width and style; the index stays.
  Simple_line_symbol& operator=(const Simple_line_symbol& other);

  Simple_line_symbol_style style() const { return style_; }
  // Stores a different style and marks the symbol dirty; every style but
  // null makes the symbol scale dependent.
  void set_style(Simple_line_symbol_style style);
  bool is_scale_dependent() const { return scale_dependent_; }

  // 1 for the null style.
  float width_pixels() const override;
  int width_sub_pixels() const override;

 private:
  Simple_line_symbol_style style_ = Simple_line_symbol_style::solid;
  bool scale_dependent_ = true;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
