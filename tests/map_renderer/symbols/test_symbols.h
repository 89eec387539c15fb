// Test support of the symbol tree: a bare picture symbol holding its image
// under the mixin's mutex (for the pipeline's resource tests), small members
// of the abstract families built with the simple symbols' CIM layers, the
// one-point-a-pixel guard and the catcher of a symbol's failure message.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "common/exception.h"
#include "hal/image/image_argb_32.h"
#include "cim_rasterizer/model/symbol.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/fill_symbol.h"
#include "map_renderer/symbols/marker_symbol.h"
#include "map_renderer/symbols/simple_symbol_layers.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/symbols/symbol_image.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Symbol_test {

// Sets the process-wide pixels per inch and points factor while it lives.
class Points_scale {
 public:
  Points_scale(float pixels_per_inch_value, float factor)
      : ppi_(pixels_per_inch()), factor_(points_conversion_factor()) {
    set_pixels_per_inch(pixels_per_inch_value);
    set_points_conversion_factor(factor);
  }
  ~Points_scale() {
    set_pixels_per_inch(ppi_);
    set_points_conversion_factor(factor_);
  }
  Points_scale(const Points_scale&) = delete;
  Points_scale& operator=(const Points_scale&) = delete;

 private:
  float ppi_, factor_;
};

// Points as pixels one to one while it lives.
class Unit_points : public Points_scale {
 public:
  Unit_points() : Points_scale(72, 72) {}
};

// The message of the shared Common::Exception the action throws; empty when
// it throws none.
inline std::string failure_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return e->what();
  }
  return "";
}

// A member of family Base that registers nothing and builds no sequences.
template <typename Base>
class No_sequences : public Base {
 public:
  using Base::Base;
  bool register_symbol(const std::shared_ptr<Graphic_buffer>&) override { return true; }
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>&) override { return true; }
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>&, double, double, float,
                                                   const Geometry::Point_2D&,
                                                   const std::shared_ptr<Graphic>&) const override {
    return nullptr;
  }
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&, std::shared_ptr<Multi_sequence>,
                                         double, double, float, const Geometry::Point_2D&,
                                         const std::shared_ptr<Graphic>&) const override {}
};

class Picture_symbol : public No_sequences<Symbol_2D>, public Symbol_image {
 public:
  explicit Picture_symbol(const std::string& url, Symbol_type type = Symbol_type::picture_marker_symbol)
      : No_sequences<Symbol_2D>(type, Cim_rasterizer::Color_RGBA(255, 255, 255, 255)) {
    set_source_name(url);
  }
  static std::shared_ptr<Picture_symbol> create(const std::string& url,
                                                Symbol_type type = Symbol_type::picture_marker_symbol) {
    return std::make_shared<Picture_symbol>(url, type);
  }
  std::shared_ptr<Symbol> clone() const override {
    auto copy = create(source_name(), type());
    copy->set_image(image(), false);
    return copy;
  }

  std::shared_ptr<HAL::Image_ARGB_32> image() const override {
    std::lock_guard<std::mutex> guard(image_mutex_);
    return image_;
  }
  void set_image(const std::shared_ptr<HAL::Image_ARGB_32>& image, bool) override {
    std::lock_guard<std::mutex> guard(image_mutex_);
    image_ = image;
  }

 private:
  std::shared_ptr<HAL::Image_ARGB_32> image_;
};

// A symbol of any kind without resources; it builds no internal symbol.
class Plain_symbol : public No_sequences<Symbol_2D> {
 public:
  explicit Plain_symbol(Symbol_type type) : No_sequences<Symbol_2D>(type, Cim_rasterizer::Color_RGBA()) {}
  void build_internal_symbol() override {}
  std::shared_ptr<Symbol> clone() const override { return std::make_shared<Plain_symbol>(*this); }
};

// A square marker of its width.
class Square_marker : public No_sequences<Marker_symbol> {
 public:
  Square_marker() : No_sequences<Marker_symbol>(Symbol_type::simple_marker_symbol, Cim_rasterizer::Color_RGBA(255, 0, 0, 255), 8) {}
  void build_internal_symbol() override {
    set_internal_symbol_(create_symbol_sms(Simple_marker_symbol_style::square, width_, color_,
                                           Simple_line_symbol_style::null, 0, color_, angle_, xoffset_, yoffset_));
  }
  std::shared_ptr<Symbol> clone() const override { return std::make_shared<Square_marker>(*this); }
  std::shared_ptr<HAL::Image_ARGB_32> get_symbol_data(int&, float&, float&, bool&, Geometry::Point_2D&,
                                                      Geometry::Point_2D&, float&, float&, int, int) override {
    return nullptr;
  }
};

// A solid fill under its outline's colour.
class Solid_fill : public No_sequences<Fill_symbol> {
 public:
  Solid_fill()
      : No_sequences<Fill_symbol>(Symbol_type::simple_fill_symbol, Cim_rasterizer::Color_RGBA(0, 0, 255, 255)) {}
  std::shared_ptr<Sequence> create_area_sequence(const std::shared_ptr<Graphic_buffer>&, double, double,
                                                 const std::shared_ptr<Graphic>&, short) const override {
    return nullptr;
  }
  void build_internal_symbol() override {
    auto symbol = std::make_shared<Cim_rasterizer::Symbol>();
    add_fill_layer(symbol, color_, Simple_fill_symbol_style::solid);
    set_internal_symbol_(std::move(symbol));
  }
  std::shared_ptr<Symbol> clone() const override { return std::make_shared<Solid_fill>(*this); }
};

}  // namespace Symbol_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
