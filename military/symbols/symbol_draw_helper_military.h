// Symbol_draw_helper_military: draws one military symbol, given its
// 15-character identifier, into an image for pickers and legends, and answers
// the identifier questions of the dictionary adapter. Owned by value by its
// adapter; the bitmap is working state, so one object draws on one thread at
// a time (the predicates keep no state and only read the dictionary).
#pragma once

#include <memory>
#include <string>

class SkBitmap;

namespace Kaldo_pelltide {
namespace Cim_rule_engine {
class Symbol_dictionary;
}
namespace Geometry {
class Geometry;
}
namespace HAL {
class Image_ARGB_32;
}
namespace Map_renderer {

class Symbol_draw_helper_military {
 public:
  Symbol_draw_helper_military();
  virtual ~Symbol_draw_helper_military();

  // The dictionary to draw from; the owning adapter sets its own.
  void set_dictionary(const std::shared_ptr<Cim_rule_engine::Symbol_dictionary>& dictionary) {
    dictionary_ = dictionary;
  }
  const std::shared_ptr<Cim_rule_engine::Symbol_dictionary>& dictionary() const { return dictionary_; }

  // The symbol drawn on a point, a horizontal line or a rectangle (the first
  // of its valid kinds), width × height pixels on transparent white; null
  // without a dictionary, for a size outside [10, 10000] or an identifier of
  // no valid kind. The caller owns the image. Exceptions of the CIM JSON
  // reader and of the swatch drawing pass through.
  std::shared_ptr<HAL::Image_ARGB_32> create_image(const std::string& symbol_id, int width, int height);

  // 15 characters, a dictionary answer that is not a fallback symbol (unless
  // the identifier names the fallback itself) and a non-empty JSON text.
  bool is_valid_symbol_id(const std::string& symbol_id) const;
  // is_valid_symbol_id and the dictionary's geometry class, exactly.
  bool is_valid_point_symbol_id(const std::string& symbol_id) const;
  bool is_valid_line_symbol_id(const std::string& symbol_id) const;
  bool is_valid_area_symbol_id(const std::string& symbol_id) const;
  // At most 9 characters (too short to judge), or a first letter S, O, E, I.
  bool is_unit_symbol_id(const std::string& symbol_id) const;
  // Units, stability, emergency and signals symbols with an anticipated
  // status or a dashed battle dimension draw their frame dashed.
  bool is_dashed_frame(const std::string& symbol_id) const;
  // Tactical graphics that are anticipated or suspect draw all dashed.
  bool is_dashed_all(const std::string& symbol_id) const;

 private:
  void init_bitmap_(int width, int height);
  void draw_point_symbol_(const std::string& symbol_id, int width, int height);
  void draw_polyline_symbol_(const std::string& symbol_id, int width, int height);
  void draw_polygon_symbol_(const std::string& symbol_id, int width, int height);
  void draw_geometry_(const std::string& symbol_id, const std::shared_ptr<Geometry::Geometry>& geometry, int width,
                      int height);
  bool is_fallback_bad_sic_(const std::string& symbol_id, std::string json_id) const;
  bool is_valid_geometry_symbol_id_(const std::string& symbol_id, const char* geometry_class) const;

  std::shared_ptr<Cim_rule_engine::Symbol_dictionary> dictionary_;  // set by the adapter
  std::shared_ptr<SkBitmap> bitmap_;  // between a drawing's start and the end of create_image
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
