#include "cim_rasterizer/model/vector_marker.h"

#include <stdexcept>

#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/properties/property.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// The search of one symbol's outline colour: colours are offered one by one,
// the first sets it, a different one is a conflict that ends the search.
class Border_search_ {
 public:
  // False once a conflict was seen.
  bool offer(Color_RGBA color) {
    if (!found_) {
      found_ = true;
      color_ = color;
      return true;
    }
    if (color != color_)
      conflict_ = true;
    return !conflict_;
  }
  bool found() const { return found_; }
  bool conflict() const { return conflict_; }
  Color_RGBA color() const { return color_; }

 private:
  bool found_ = false;
  bool conflict_ = false;
  Color_RGBA color_;
};

// Stroke layers, then fill layers, then marker layers: the first pass that
// finds a colour decides. False at the first conflict or when nothing is found.
bool symbol_border_color_(const Symbol& symbol, Color_RGBA& color) {
  const unsigned count = symbol.get_layer_count();
  for (const Symbol_layer_type pass : {Symbol_layer_type::stroke, Symbol_layer_type::fill, Symbol_layer_type::marker}) {
    Border_search_ search;
    for (unsigned i = 0; i < count; ++i) {
      const std::shared_ptr<Symbol_layer>& layer = symbol.get_layer(i);
      if (!layer || layer->get_symbol_layer_type() != pass)
        continue;
      Color_RGBA candidate;
      bool offered = false;
      if (pass == Symbol_layer_type::stroke) {
        const std::shared_ptr<Stroke>& stroke = static_cast<const Stroke_layer&>(*layer).get_stroke();
        offered = stroke && stroke->get_pattern_color(candidate) && candidate.is_visible();
      } else if (pass == Symbol_layer_type::fill) {
        const std::shared_ptr<Pattern>& pattern = static_cast<const Fill_layer&>(*layer).get_pattern();
        offered = pattern && pattern->get_color(candidate) && candidate.is_visible();
      } else if (const std::shared_ptr<Marker>& marker = static_cast<const Marker_layer&>(*layer).get_marker()) {
        offered = marker->get_border_color(candidate);
      }
      if (offered && !search.offer(candidate))
        return false;
    }
    if (search.found()) {
      color = search.color();
      return true;
    }
  }
  return false;
}

std::shared_ptr<Geometry::Geometry> clone_geometry_(const std::shared_ptr<Geometry::Geometry>& geometry) {
  return geometry ? std::shared_ptr<Geometry::Geometry>(geometry->clone()) : nullptr;
}

}  // namespace

Vector_marker::Vector_marker() = default;
Vector_marker::~Vector_marker() = default;

void Vector_marker::copy_to(Marker& target) const {
  check_same_kind_(target, "not a vector marker");
  auto& copy = static_cast<Vector_marker&>(target);
  if (&copy == this)
    return;
  Marker::copy_to(copy);
  for (const auto& geometry : geometries_)
    copy.geometries_.push_back(clone_geometry_(geometry));
  for (const auto& symbol : symbols_)
    copy.symbols_.push_back(clone_or_empty(symbol));
  copy.frame_ = frame_;
}

Geometry::Point_2D Vector_marker::anchor_point() const {
  const Geometry::Point_2D& stored = get_anchor_point();
  if (stored.is_NAN() && !frame_.is_empty())
    return Geometry::Point_2D(-(frame_.xmin + frame_.xmax) / 2, -(frame_.ymin + frame_.ymax) / 2);
  return stored;
}

double Vector_marker::get_resize_factor() const {
  if (frame_.is_empty())
    return 1.0;
  const double height = frame_.ymax - frame_.ymin;
  if (get_size() != 0 && height != 0)
    return get_size() / height;
  return 1.0;
}

Geometry::Envelope_2D Vector_marker::get_envelope() const {
  if (!get_explicit_envelope().is_empty())
    return get_explicit_envelope();
  Geometry::Envelope_2D drawn;
  if (geometries_.size() != symbols_.size())
    return drawn;
  for (std::size_t i = 0; i < symbols_.size(); ++i) {
    if (symbols_[i])
      drawn.merge(symbols_[i]->get_graphic_envelope(geometries_[i]));
  }
  if (drawn.is_empty())
    return drawn;
  if (!frame_.is_empty()) {
    const double cx = (frame_.xmin + frame_.xmax) / 2;
    const double cy = (frame_.ymin + frame_.ymax) / 2;
    drawn.xmin -= cx;
    drawn.xmax -= cx;
    drawn.ymin -= cy;
    drawn.ymax -= cy;
  }
  const double factor = get_resize_factor();
  if (factor != 1)
    drawn.scale(factor);
  const Geometry::Point_2D anchor = anchor_point();
  if (!anchor.is_NAN() && !drawn.is_empty()) {
    drawn.xmin -= anchor.x;
    drawn.xmax -= anchor.x;
    drawn.ymin -= anchor.y;
    drawn.ymax -= anchor.y;
  }
  return finish_envelope_(drawn);
}

bool Vector_marker::get_border_color(Color_RGBA& color) const {
  bool found = false;
  Color_RGBA result;
  for (const std::shared_ptr<Symbol>& symbol : symbols_) {
    Color_RGBA candidate;
    if (!symbol || !symbol_border_color_(*symbol, candidate))
      continue;
    if (!found) {
      found = true;
      result = candidate;
    } else if (candidate != result) {
      return false;
    }
  }
  color = found ? result : Color_RGBA();
  return found;
}

const std::shared_ptr<Geometry::Geometry>& Vector_marker::get_graphic_geometry(unsigned index) const {
  if (index >= geometries_.size())
    throw std::out_of_range("geometry index out of range");
  return geometries_[index];
}

const std::shared_ptr<Symbol>& Vector_marker::get_graphic_symbol(unsigned index) const {
  if (index >= symbols_.size())
    throw std::out_of_range("symbol index out of range");
  return symbols_[index];
}

void Vector_marker::add_graphic(std::shared_ptr<Geometry::Geometry> geometry, std::shared_ptr<Symbol> symbol) {
  // Markers have a few graphics: room for four at once rather than growing.
  if (geometries_.empty()) {
    geometries_.reserve(4);
    symbols_.reserve(4);
  }
  geometries_.push_back(std::move(geometry));
  symbols_.push_back(std::move(symbol));
}

void Vector_marker::insert_graphic(unsigned index, std::shared_ptr<Geometry::Geometry> geometry,
                                   std::shared_ptr<Symbol> symbol) {
  // Lists of one length take the pair at one position; should they differ
  // (never through these operations), a position past a list's end appends.
  if (index < geometries_.size() && index <= symbols_.size()) {
    geometries_.insert(geometries_.begin() + index, std::move(geometry));
    symbols_.insert(symbols_.begin() + index, std::move(symbol));
  } else {
    add_graphic(std::move(geometry), std::move(symbol));
  }
}

void Vector_marker::remove_graphic(unsigned index) {
  if (index >= geometries_.size() || index >= symbols_.size())
    throw std::out_of_range("graphic index out of range");
  geometries_.erase(geometries_.begin() + index);
  symbols_.erase(symbols_.begin() + index);
}

void Vector_marker::remove_graphics() {
  geometries_.clear();
  symbols_.clear();
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
