// Test support of the symbol tree: a picture symbol (the picture marker's
// stand-in until that class exists) holding its image under the mixin's mutex.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "hal/image/image_argb_32.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/symbols/symbol_image.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Symbol_test {

class Picture_symbol : public Symbol_2D, public Symbol_image {
 public:
  explicit Picture_symbol(const std::string& url, Symbol_type type = Symbol_type::picture_marker_symbol)
      : Symbol_2D(type, Cim_rasterizer::Color_RGBA(255, 255, 255, 255)) {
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

// A symbol of any kind without resources.
class Plain_symbol : public Symbol_2D {
 public:
  explicit Plain_symbol(Symbol_type type) : Symbol_2D(type, Cim_rasterizer::Color_RGBA()) {}
  std::shared_ptr<Symbol> clone() const override { return std::make_shared<Plain_symbol>(*this); }
};

}  // namespace Symbol_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
