// Recording_draw_helper: a Symbol_draw_helper whose primitives keep every
// call (kind, path as point lists, width, colour, cap, join, text, font, text
// parameters, image, placement, the local-to-geometry and local-to-device
// transformations at the call) for tests to assert on. Knobs make it
// rasterize, accept textures, measure texts and throw from a primitive.
// draw_marker calls are kept too and then run the traversal's default.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/model/marker.h"
#include "geometry/model/multi_path.h"

namespace Kaldo_pelltide {
namespace Cim_test {

class Recording_draw_helper : public Cim_rasterizer::Symbol_draw_helper {
 public:
  using Color = Cim_rasterizer::Color_RGBA;
  using Paths = std::vector<std::vector<Geometry::Point_2D>>;

  struct Call {
    std::string kind;  // "fill", "stroke", "push_clip", "pop_clip", "text", "image", "marker",
                       // "textured_fill", "textured_stroke"
    Paths paths;
    double width = 0;
    Color color;
    Cim_rasterizer::Cap_type cap = Cim_rasterizer::Cap_type::butt;
    Cim_rasterizer::Join_type join = Cim_rasterizer::Join_type::miter;
    std::string text;
    Cim_rasterizer::Font_info font;
    Cim_rasterizer::Text_info info;
    std::shared_ptr<Cim_rasterizer::Image> image;
    Placement placement;
    std::shared_ptr<Cim_rasterizer::Marker> marker;
    // draw_marker's point and transformation; the textured fill's angle in x.
    Geometry::Point_2D point;
    Geometry::Transformation_2D transformation;
    Geometry::Transformation_2D world;
    Geometry::Transformation_2D device;
  };

  // Knobs.
  std::shared_ptr<Cim_rasterizer::Image> marker_image;  // what rasterize_marker returns
  std::shared_ptr<Cim_rasterizer::Image> symbol_image;  // what rasterize_symbol returns
  bool fill_textures = false;
  bool stroke_textures = false;
  Geometry::Envelope_2D text_box;  // what get_text_box returns
  std::string throw_on;            // a kind whose primitive throws std::runtime_error("primitive")
  int rasterize_marker_calls = 0;
  int rasterize_symbol_calls = 0;
  int text_box_calls = 0;

  std::vector<Call> calls;

  /// The calls of one kind, in order.
  std::vector<Call> of(const std::string& kind) const {
    std::vector<Call> out;
    for (const Call& call : calls)
      if (call.kind == kind)
        out.push_back(call);
    return out;
  }
  /// The kinds of all calls, in order, joined by spaces.
  std::string kinds() const {
    std::string out;
    for (const Call& call : calls)
      out += (out.empty() ? "" : " ") + call.kind;
    return out;
  }

  static Paths paths_of(const Geometry::Multi_path& path) {
    Paths out;
    for (int i = 0; i < path.get_path_count(); ++i) {
      std::vector<Geometry::Point_2D> points;
      for (int v = path.get_path_start(i); v < path.get_path_end(i); ++v)
        points.push_back(path.get_xy(v));
      out.push_back(points);
    }
    return out;
  }

  using Symbol_draw_helper::draw_marker;

  void draw_solid_fill(const Geometry::Multi_path& path, Color color) override {
    Call& call = record_("fill");
    call.paths = paths_of(path);
    call.color = color;
  }
  void draw_stroke(const Geometry::Multi_path& path, double width, Cim_rasterizer::Cap_type cap,
                   Cim_rasterizer::Join_type join, Color color) override {
    Call& call = record_("stroke");
    call.paths = paths_of(path);
    call.width = width;
    call.cap = cap;
    call.join = join;
    call.color = color;
  }
  void push_clip_path(const Geometry::Multi_path& path) override { record_("push_clip").paths = paths_of(path); }
  void pop_clip_path() override { record_("pop_clip"); }
  bool supports_fill_textures() override { return fill_textures; }
  bool supports_stroke_textures() override { return stroke_textures; }
  void draw_textured_fill(const Geometry::Multi_path& path, const std::shared_ptr<Cim_rasterizer::Marker>& marker,
                          double angle) override {
    Call& call = record_("textured_fill");
    call.paths = paths_of(path);
    call.marker = marker;
    call.point.x = angle;
    Symbol_draw_helper::draw_textured_fill(path, marker, angle);
  }
  void draw_textured_stroke(const Geometry::Multi_path& path,
                            const std::shared_ptr<Cim_rasterizer::Marker>& marker) override {
    Call& call = record_("textured_stroke");
    call.paths = paths_of(path);
    call.marker = marker;
    Symbol_draw_helper::draw_textured_stroke(path, marker);
  }
  Geometry::Envelope_2D get_text_box(const std::string&, const Cim_rasterizer::Font_info&,
                                     const Cim_rasterizer::Text_info&) override {
    ++text_box_calls;
    return text_box;
  }
  void draw_text(const std::string& text, const Cim_rasterizer::Font_info& font, const Cim_rasterizer::Text_info& info,
                 const Placement& placement) override {
    Call& call = record_("text");
    call.text = text;
    call.font = font;
    call.info = info;
    call.placement = placement;
  }
  void draw_image(const std::shared_ptr<Cim_rasterizer::Image>& image, const Placement& placement) override {
    Call& call = record_("image");
    call.image = image;
    call.placement = placement;
  }
  void draw_marker(const std::shared_ptr<Cim_rasterizer::Marker>& marker, const Geometry::Point_2D& point,
                   const Geometry::Transformation_2D& transformation) override {
    Call& call = record_("marker");
    call.marker = marker;
    call.point = point;
    call.transformation = transformation;
    Symbol_draw_helper::draw_marker(marker, point, transformation);
  }
  std::shared_ptr<Cim_rasterizer::Image> rasterize_marker(const std::shared_ptr<Cim_rasterizer::Marker>&) override {
    ++rasterize_marker_calls;
    return marker_image;
  }
  std::shared_ptr<Cim_rasterizer::Image> rasterize_symbol(const std::shared_ptr<Cim_rasterizer::Symbol>&) override {
    ++rasterize_symbol_calls;
    return symbol_image;
  }

 private:
  Call& record_(const std::string& kind) {
    if (kind == throw_on)
      throw std::runtime_error("primitive");
    calls.emplace_back();
    Call& call = calls.back();
    call.kind = kind;
    call.world = to_world_transfo();
    call.device = to_dev_transfo();
    return call;
  }
};

}  // namespace Cim_test
}  // namespace Kaldo_pelltide
