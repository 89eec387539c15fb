// Symbol_draw_helper_military: symbol images through the multi-part CIM
// symbol's legend swatch, and the identifier predicates (positions from 1).
#include "military/symbols/symbol_draw_helper_military.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cim_rasterizer/json/json_cim_importer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/properties/color_rgba.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/cim_symbol.h"
#include "military/dictionary/military_constants.h"
#include "military/dictionary/symbol_dictionary.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Turns a symbol identifier into an image. create_image chooses a drawing by geometry class, the
// drawing builds sample geometry around the origin, and draw_geometry_ joins the dictionary's JSON
// parts into one multi-part symbol and renders its legend swatch. The bitmap member links these
// steps: init_bitmap_ has to run before draw_geometry_, which does nothing without a bitmap and
// otherwise replaces it with the swatch. The identifier predicates leave the bitmap alone and
// answer from single letters or from dictionary lookups.
constexpr int symbol_draw_min_size_ = 10;
constexpr int symbol_draw_max_size_ = 10000;
// Points of room around a line or area symbol's own reach.
constexpr double symbol_draw_swatch_margin_ = 24.0;
// The inset of the sample line and rectangle, a share of the width.
constexpr double symbol_draw_inset_ = 0.15;

bool symbol_draw_is_fallback_(const std::string& prefix) {
  for (const char* id : {Military::unknown_point_json_id, Military::unknown_line_json_id, Military::unknown_area_json_id,
                         Military::unknown_tactical_point_json_id})
    if (prefix == id) return true;
  return false;
}

// The check for '\0' is needed because strchr also finds the terminator, so a zero character would
// otherwise match every list.
bool symbol_draw_one_of_(char c, const char* letters) { return c != '\0' && std::strchr(letters, c) != nullptr; }

}  // namespace

Symbol_draw_helper_military::Symbol_draw_helper_military() = default;
Symbol_draw_helper_military::~Symbol_draw_helper_military() = default;

bool Symbol_draw_helper_military::is_fallback_bad_sic_(const std::string& symbol_id, std::string json_id) const {
  if (symbol_id.size() < 10) return symbol_id != json_id;
  if (json_id.size() < 10) return true;
  // An identifier that itself names a fallback symbol got what it asked for, so this test must
  // come before the one on the answer.
  if (symbol_draw_is_fallback_(symbol_id.substr(0, 10))) return false;
  return symbol_draw_is_fallback_(json_id.substr(0, 10));
}

bool Symbol_draw_helper_military::is_valid_symbol_id(const std::string& symbol_id) const {
  if (!dictionary_ || symbol_id.size() != 15) return false;
  std::vector<std::string> json_ids;
  dictionary_->symbol_id_to_json_ids(symbol_id, json_ids);
  // Only the first JSON identifier decides validity. The empty test must stay on the left, since
  // front() on an empty vector is undefined.
  if (json_ids.empty() || is_fallback_bad_sic_(symbol_id, json_ids.front())) return false;
  std::string json;
  dictionary_->json_id_to_json(json_ids.front(), json);
  return !json.empty();
}

bool Symbol_draw_helper_military::is_valid_geometry_symbol_id_(const std::string& symbol_id,
                                                               const char* geometry_class) const {
  if (!dictionary_) return false;
  std::string type;
  dictionary_->symbol_id_to_geometry_type(symbol_id, type);
  // Comparing the class first spares the JSON lookups for symbols of another kind.
  return type == geometry_class && is_valid_symbol_id(symbol_id);
}

bool Symbol_draw_helper_military::is_valid_point_symbol_id(const std::string& symbol_id) const {
  return is_valid_geometry_symbol_id_(symbol_id, Military::point_geometry);
}
bool Symbol_draw_helper_military::is_valid_line_symbol_id(const std::string& symbol_id) const {
  return is_valid_geometry_symbol_id_(symbol_id, Military::line_geometry);
}
bool Symbol_draw_helper_military::is_valid_area_symbol_id(const std::string& symbol_id) const {
  return is_valid_geometry_symbol_id_(symbol_id, Military::area_geometry);
}

bool Symbol_draw_helper_military::is_unit_symbol_id(const std::string& symbol_id) const {
  if (!dictionary_) return false;
  // The length test comes first, so the letter counts only from ten characters on: "GFGPGLB"
  // passes by its length of 7, while a 15-character identifier starting with G does not.
  return symbol_id.size() <= 9 || symbol_draw_one_of_(symbol_id[0], "SOEI");
}

bool Symbol_draw_helper_military::is_dashed_all(const std::string& symbol_id) const {
  if (!dictionary_ || symbol_id.size() <= 3) return false;
  // Index 3 is the fourth character, hence the length test above. "GFGAGLB" has 'A' there and is
  // dashed; "GFGPGLB" has 'P' and is not.
  return symbol_id[0] == 'G' && symbol_draw_one_of_(symbol_id[3], "SA");
}

bool Symbol_draw_helper_military::is_dashed_frame(const std::string& symbol_id) const {
  if (!dictionary_ || symbol_id.size() <= 3) return false;
  if (!symbol_draw_one_of_(symbol_id[0], "SIOE")) return false;
  // Either letter is enough: "SFGA" passes by its fourth and "SPGP" by its second, while "SFGP"
  // fails both. The letters are matched in upper case only.
  return symbol_id[3] == 'A' || symbol_draw_one_of_(symbol_id[1], "MGSAP");
}

std::shared_ptr<HAL::Image_ARGB_32> Symbol_draw_helper_military::create_image(const std::string& symbol_id, int width,
                                                                               int height) {
  // Both limits are inclusive. At 10000 × 10000 and four bytes a pixel, the bitmap takes
  // 400,000,000 bytes, which still fits a 32-bit int.
  if (!dictionary_ || width < symbol_draw_min_size_ || width > symbol_draw_max_size_ ||
      height < symbol_draw_min_size_ || height > symbol_draw_max_size_)
    return nullptr;
  // init_bitmap_ allocates only when no bitmap is held, so one left from an earlier call would
  // keep its old size.
  bitmap_.reset();
  // Each test includes the full identifier check, so an invalid identifier falls through all three
  // and ends in null before anything is allocated.
  if (is_valid_point_symbol_id(symbol_id))
    draw_point_symbol_(symbol_id, width, height);
  else if (is_valid_line_symbol_id(symbol_id))
    draw_polyline_symbol_(symbol_id, width, height);
  else if (is_valid_area_symbol_id(symbol_id))
    draw_polygon_symbol_(symbol_id, width, height);
  else
    return nullptr;
  if (!bitmap_) return nullptr;
  auto image = HAL::Image_ARGB_32::create();
  if (!image) return nullptr;
  if (image->set_from_sk_bitmap(bitmap_)) bitmap_.reset();
  return image;
}

void Symbol_draw_helper_military::init_bitmap_(int width, int height) {
  if (!bitmap_) {
    bitmap_ = std::make_shared<SkBitmap>();
    bitmap_->setConfig(SkBitmap::kARGB_8888_Config, width, height);
    // Without pixels there is nothing to erase, so a failed allocation leaves early.
    if (!bitmap_->allocPixels()) return;
  }
  bitmap_->eraseARGB(0, 0, 0, 0);
}

void Symbol_draw_helper_military::draw_point_symbol_(const std::string& symbol_id, int width, int height) {
  init_bitmap_(width, height);
  draw_geometry_(symbol_id, std::make_shared<Geometry::Point>(0.0, 0.0), width, height);
}

void Symbol_draw_helper_military::draw_polyline_symbol_(const std::string& symbol_id, int width, int height) {
  init_bitmap_(width, height);
  // width / 2 is an integer division, so 101 gives 50. For a width of 100 the inset is 15 and the
  // line runs from -35 to 35.
  const double half_w = width / 2, inset = symbol_draw_inset_ * width;
  auto line = std::make_shared<Geometry::Polyline>();
  line->start_path(-half_w + inset, 0.0);
  line->line_to(half_w - inset, 0.0);
  draw_geometry_(symbol_id, line, width, height);
}

void Symbol_draw_helper_military::draw_polygon_symbol_(const std::string& symbol_id, int width, int height) {
  init_bitmap_(width, height);
  // The inset comes from the width on both axes: at 100 × 80 it is 15, giving x from -35 to 35 and
  // y from -25 to 25.
  const double half_w = width / 2, half_h = height / 2, inset = symbol_draw_inset_ * width;
  auto rectangle = std::make_shared<Geometry::Polygon>();
  rectangle->start_path(-half_w + inset, -half_h + inset);
  rectangle->line_to(-half_w + inset, half_h - inset);
  rectangle->line_to(half_w - inset, half_h - inset);
  rectangle->line_to(half_w - inset, -half_h + inset);
  draw_geometry_(symbol_id, rectangle, width, height);
}

void Symbol_draw_helper_military::draw_geometry_(const std::string& symbol_id,
                                                 const std::shared_ptr<Geometry::Geometry>& geometry, int width,
                                                 int height) {
  if (!dictionary_ || !bitmap_) return;
  std::vector<std::string> json_ids;
  dictionary_->symbol_id_to_json_ids(symbol_id, json_ids);
  auto symbol = CIM_symbol::create(CIM_symbol::multi_part);
  Geometry::Envelope_2D envelope;
  for (std::size_t i = 0; i < json_ids.size(); ++i) {
    std::string json;
    dictionary_->json_id_to_json(json_ids[i], json);
    CIM_symbol::Symbol_part part;
    part.symbol = Cim_rasterizer::import_symbol_from_JSON(json);
    part.angle_alignment = 1;
    part.scale = 1.0f;
    // Only the first part sets the envelope, so the scaling below follows its reach and later
    // parts do not widen it.
    if (i == 0 && part.symbol) envelope = part.symbol->get_inflate_envelope();
    // A text that does not import has nothing to draw.
    if (part.symbol) symbol->append_symbol_part(part);
  }
  const bool is_point = geometry->get_geometry_type() == Geometry::Geometry::point;
  if (!is_point) envelope.inflate(symbol_draw_swatch_margin_, symbol_draw_swatch_margin_);
  // The share of the image the first part should fill: 0.8 when it stands alone, 0.5 when there
  // are further parts the envelope does not measure.
  const float share = json_ids.size() >= 2 ? 0.5f : 0.8f;
  const float ppi = pixels_per_inch(), pcf = points_conversion_factor();
  // The factor that makes the envelope fill its share. If ppi were 96 and pcf 72, an envelope 30
  // wide would span 40 pixels; a single part in a 100-pixel image aims for 80, so sx is 2.
  const float sx = (static_cast<float>(width) * share) /
                   (static_cast<float>(envelope.xmax - envelope.xmin) * ppi / pcf);
  const float sy = (static_cast<float>(height) * share) /
                   (static_cast<float>(envelope.ymax - envelope.ymin) * ppi / pcf);
  // The smaller factor keeps both directions within their share: with sx 2, sy 1 and ppi 96, the
  // density is 96. If only the width is zero, sx is infinite and sy decides.
  float density = ppi * std::min(sx, sy);
  // A line or area symbol that already fits both ways is not enlarged; zero leaves the density to
  // the swatch. Point symbols are scaled up as well as down.
  if (!is_point && sx >= 1.0f && sy >= 1.0f) density = 0.0f;
  // A first part without a drawable reach (empty or a single point) keeps
  // the swatch's own density rather than an infinite or undefined one.
  if (envelope.is_empty() || !std::isfinite(density) || density <= 0.0f) density = 0.0f;
  bitmap_ = symbol->get_legend_swatch(geometry, width, height, Cim_rasterizer::Color_RGBA(255, 255, 255, 0), density);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
