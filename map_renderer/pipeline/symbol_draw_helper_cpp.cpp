/*
 * Rasterizes marker parts, texts and line patterns into 32-bit bitmaps with Skia.
 * create_symbol_image allocates the member target, sets the device scale and anchor, and then has
 * the marker drawn; the draw methods read that target and transformation and do nothing while
 * there is no usable target. Text and line images are drawn into bitmaps of their own and leave
 * the member target alone. The path and clip members are reused from call to call, so one helper
 * serves one drawing at a time.
 */
#include "map_renderer/pipeline/symbol_draw_helper_cpp.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "cim_rasterizer/model/marker.h"
#include "geometry/model/multi_path.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/text/complex_text.h"
#include "platform/raster/sk_bitmap.h"
#include "platform/raster/sk_canvas.h"
#include "platform/raster/sk_paint.h"
#include "platform/raster/sk_typeface.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Cim_rasterizer::Color_RGBA;
using Cim_rasterizer::Font_info;
using Cim_rasterizer::Text_info;
using Horizontal = Cim_rasterizer::Text_info::Horizontal_alignment;
using Vertical = Cim_rasterizer::Text_info::Vertical_alignment;
using Image_ptr = std::shared_ptr<HAL::Image_ARGB_32>;

// Sides beyond this are refused before they become ints: no image of the
// engine is that large, and a float beyond the int range would not convert.
constexpr float k_max_image_side = 65536.0f;

SkColor sk_color_of(Color_RGBA color) { return SkColorSetARGB(color.alpha, color.red, color.green, color.blue); }

// The points-to-pixels factor of font and image sizes.
float pixels_per_point() { return pixels_per_inch() / points_conversion_factor(); }

// The family in the font's style, else "sans" in that style; null when the
// system has neither.
std::shared_ptr<SkTypeface> typeface_of(const Font_info& font) {
  // The low two bits go to Skia as its style value, from 0 for normal to 3 for bold italic.
  // Underline and strikethrough are no part of the typeface; they are set on the paint.
  const int style = int(font.style_flags & 3u);
  auto typeface = SkTypeface::CreateFromName(font.family.c_str(), style);
  return typeface ? typeface : SkTypeface::CreateFromName("sans", style);
}

// The text paint of markers and boxes: the typeface, the size in pixels
// from points, the alignment and the decorations of the font's flags.
bool marker_text_paint(const Font_info& font, const Text_info& info, SkPaint& paint) {
  // Written as a negation so that a NaN size is refused along with zero and negative ones.
  if (!(font.size > 0)) return false;
  auto typeface = typeface_of(font);
  if (!typeface) return false;
  paint.setStyle(SkPaint::kFill_Style);
  paint.setColor(sk_color_of(info.text_color));
  paint.setAntiAlias(true);
  paint.setTextAlign(info.horizontal_alignment == Horizontal::right    ? SkPaint::kRight_Align
                     : info.horizontal_alignment == Horizontal::center ? SkPaint::kCenter_Align
                     : info.horizontal_alignment == Horizontal::justify ? SkPaint::kCenter_Align
                                                                        : SkPaint::kLeft_Align);
  paint.setTypeface(std::move(typeface));
  // The font size is in points and Skia wants pixels: at 2 pixels per point a size of 12 becomes
  // 24. measure_text divides by the same factor to get back to points.
  paint.setTextSize(font.size * pixels_per_point());
  paint.setUnderlineText((font.style_flags & Font_info::k_underline) != 0);
  paint.setStrikeThruText((font.style_flags & Font_info::k_strikethrough) != 0);
  return true;
}

// Draws the halo as a stroke of twice the halo size (when it shows), then the
// shaped text, the text box's top-left corner at origin. A shaped text draws
// with the paint it was shaped with (fill style, the text colour), so the
// halo is shaped again with a stroking paint.
void draw_text_with_halo(SkCanvas& canvas, const std::string& text, const SkPaint& paint, const Complex_text& shaped,
                         const SkPoint& origin, const Text_info& info) {
  const float halo = info.outline_width;
  if (halo > 0 && info.outline_color.alpha != 0) {
    SkPaint halo_paint(paint);
    halo_paint.setStyle(SkPaint::kStroke_Style);
    // A stroke is centred on the glyph outline, so only half of it shows outside: a halo of 3
    // needs a stroke of 6. The text is drawn afterwards and covers the inner half.
    halo_paint.setStrokeWidth(2 * halo);
    halo_paint.setColor(sk_color_of(info.outline_color));
    // If shaping the halo fails, the text is still drawn, without it.
    if (auto outline = Complex_text::create(halo_paint, text)) outline->draw(canvas, origin);
  }
  shaped.draw(canvas, origin);
}


// A W × H 32-bit bitmap erased to transparent black; null when it cannot be
// allocated.
std::shared_ptr<SkBitmap> new_bitmap(int width, int height) {
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, width, height);
  if (width <= 0 || height <= 0 || !bitmap->allocPixels()) return nullptr;
  // Newly allocated pixels have no defined content, and whatever the drawing does not touch must
  // stay transparent.
  bitmap->eraseARGB(0, 0, 0, 0);
  return bitmap;
}

// An image over the bitmap's pixels; empty when either is missing.
Image_ptr image_of(const std::shared_ptr<SkBitmap>& bitmap) {
  if (!bitmap) return nullptr;
  auto image = HAL::Image_ARGB_32::create();
  if (!image || !image->set_from_sk_bitmap(bitmap)) return nullptr;
  return image;
}

// NaN fails both comparisons and is refused too. Zero passes here; a bitmap with a zero side is
// turned down later, where it would be allocated.
bool usable_side(float side) { return side >= 0 && side <= k_max_image_side; }

}  // namespace

Symbol_draw_helper_cpp::Symbol_draw_helper_cpp() = default;
Symbol_draw_helper_cpp::~Symbol_draw_helper_cpp() = default;

// A non-null target is not enough: create_symbol_image assigns the bitmap before it checks its
// arguments, so after a refusal the target exists but has no pixels.
bool Symbol_draw_helper_cpp::has_target_() const { return m_target && !m_target->drawsNothing(); }

void Symbol_draw_helper_cpp::to_sk_path_(const Geometry::Multi_path& path, SkPath& out) {
  out.rewind();
  // The transformation is applied now, so the result is in device pixels. A clip path converted
  // earlier does not follow a later change of scale or anchor.
  const Geometry::Transformation_2D to_device = to_dev_transfo();
  for (int part = 0; part < path.get_path_count(); ++part) {
    const int start = path.get_path_start(part), end = path.get_path_end(part);
    // An empty part has no first point to move to and adds nothing to the path.
    if (start >= end) continue;
    for (int i = start; i < end; ++i) {
      const Geometry::Point_2D p = to_device.transform(path.get_xy(i));
      if (i == start) {
        out.moveTo(float(p.x), float(p.y));
      } else {
        out.lineTo(float(p.x), float(p.y));
      }
    }
    if (path.is_closed_path(part)) out.close();
  }
}

void Symbol_draw_helper_cpp::draw_path_(const SkPaint& paint) {
  // The canvas lives for this one drawing, so the clip has to be set again each time and nothing
  // needs restoring afterwards. An empty clip path means no clipping; the clip's edge is not
  // antialiased.
  SkCanvas canvas(*m_target);
  if (!m_clip_path.isEmpty()) canvas.clipPath(m_clip_path, SkCanvas::kIntersect_Op, false);
  canvas.drawPath(m_path, paint);
}

void Symbol_draw_helper_cpp::draw_solid_fill(const Geometry::Multi_path& path, Color_RGBA color) {
  if (!has_target_()) return;
  SkPaint paint;
  paint.setStyle(SkPaint::kFill_Style);
  paint.setColor(sk_color_of(color));
  paint.setAntiAlias(true);
  to_sk_path_(path, m_path);
  draw_path_(paint);
}

void Symbol_draw_helper_cpp::draw_stroke(const Geometry::Multi_path& path, double width, Cim_rasterizer::Cap_type cap,
                                         Cim_rasterizer::Join_type join, Color_RGBA color) {
  // The negated test also turns away a NaN width.
  if (!has_target_() || !(width > 0)) return;
  SkPaint paint;
  paint.setStyle(SkPaint::kStroke_Style);
  paint.setColor(sk_color_of(color));
  // The path is already in device pixels and the canvas adds no scale, so the width counts in
  // device pixels whatever the marker's scale. Anything thinner than one pixel is widened to one:
  // 0.3 is drawn as 1.
  paint.setStrokeWidth(float(std::max(1.0, width)));
  paint.setAntiAlias(true);
  paint.setStrokeCap(cap == Cim_rasterizer::Cap_type::round    ? SkPaint::kRound_Cap
                     : cap == Cim_rasterizer::Cap_type::square ? SkPaint::kSquare_Cap
                                                               : SkPaint::kButt_Cap);
  paint.setStrokeJoin(join == Cim_rasterizer::Join_type::round   ? SkPaint::kRound_Join
                      : join == Cim_rasterizer::Join_type::bevel ? SkPaint::kBevel_Join
                                                                 : SkPaint::kMiter_Join);
  to_sk_path_(path, m_path);
  draw_path_(paint);
}

// There is a single clip, not a stack: a second push replaces the first, and a pop leaves no clip
// at all.
void Symbol_draw_helper_cpp::push_clip_path(const Geometry::Multi_path& path) { to_sk_path_(path, m_clip_path); }

void Symbol_draw_helper_cpp::pop_clip_path() { m_clip_path.rewind(); }

bool Symbol_draw_helper_cpp::measure_text(const std::string& text, const Font_info& font, const Text_info& info,
                                          Text_extent& out) {
  SkPaint paint;
  if (!marker_text_paint(font, info, paint)) return false;
  auto shaped = Complex_text::create(paint, text);
  if (!shaped) return false;
  // Shaping works in pixels while the extent is given in points. The halo is not part of the
  // extent, and out is left untouched when measuring fails.
  const double to_points = 1.0 / double(pixels_per_point());
  out.width = shaped->width() * to_points;
  out.height = shaped->height() * to_points;
  out.descent = shaped->descent() * to_points;
  return true;
}

// Places the box around an anchor at (0, 0), with y up. For a text 40 wide and 10 high with a
// descent of 2, right and top give (-40, -10) to (0, 0), and left and baseline give (0, -2) to
// (40, 8), so that the baseline runs through y = 0. Left and bottom need no shift.
Geometry::Envelope_2D Symbol_draw_helper_cpp::aligned_text_box(double width, double height, double descent,
                                                               const Text_info& info) {
  const Horizontal horizontal = info.horizontal_alignment;
  const double x0 = horizontal == Horizontal::right                                      ? -width
                    : horizontal == Horizontal::center || horizontal == Horizontal::justify ? -width / 2
                                                                                          : 0.0;
  const Vertical vertical = info.vertical_alignment;
  const double y0 = vertical == Vertical::top        ? -height
                    : vertical == Vertical::baseline ? -descent
                    : vertical == Vertical::center   ? -height / 2
                                                     : 0.0;
  return Geometry::Envelope_2D(x0, y0, x0 + width, y0 + height);
}

Geometry::Envelope_2D Symbol_draw_helper_cpp::get_text_box(const std::string& text, const Font_info& font,
                                                           const Text_info& info) {
  Text_extent extent;
  if (!measure_text(text, font, info, extent)) return Geometry::Envelope_2D();
  Geometry::Envelope_2D box = aligned_text_box(extent.width, extent.height, extent.descent, info);
  // The halo around the text.
  const double m = info.outline_width;
  // Grows the box on all four sides: (0, -2) to (40, 8) with a halo of 1 becomes (-1, -3) to (41,
  // 9).
  return Geometry::Envelope_2D(box.xmin - m, box.ymin - m, box.xmax + m, box.ymax + m);
}

void Symbol_draw_helper_cpp::draw_text(const std::string& text, const Font_info& font, const Text_info& info,
                                       const Placement& placement) {
  if (!has_target_()) return;
  SkPaint paint;
  if (!marker_text_paint(font, info, paint)) return;
  const Geometry::Point_2D p = to_dev_transfo().transform(placement.position);
  auto shaped = Complex_text::create(paint, text);
  if (!shaped) return;
  const Horizontal horizontal = info.horizontal_alignment;
  // Distance from the text's left edge to the anchor, subtracted below to find where the text
  // starts. For a width of 40 it is 20 when centred and 40 when right-aligned; justify counts as
  // centred, as in aligned_text_box.
  const float l = horizontal == Horizontal::center || horizontal == Horizontal::justify ? shaped->width() / 2
                  : horizontal == Horizontal::right                                      ? shaped->width()
                                                                                         : 0.0f;
  const Vertical vertical = info.vertical_alignment;
  // Distance from the text's top down to the anchor, as device y grows downwards. With a height of
  // 10 and a descent of 2 the baseline lies 8 below the top. These cases mirror those of
  // aligned_text_box, which counts y upwards, and the two must change together.
  const float g = vertical == Vertical::bottom   ? shaped->height()
                  : vertical == Vertical::center ? shaped->height() / 2
                  : vertical == Vertical::top    ? 0.0f
                                                 : shaped->height() - shaped->descent();
  const float halo = info.outline_width;
  SkCanvas canvas(*m_target);
  draw_text_with_halo(canvas, text, paint, *shaped, SkPoint::Make(float(p.x) + halo - l, float(p.y) + halo - g), info);
}


void Symbol_draw_helper_cpp::draw_image(const std::shared_ptr<Cim_rasterizer::Image>& image,
                                        const Placement& placement) {
  if (!has_target_() || !image || !image->pixels || !image->pixels->has_data() || !(image->height > 0)) return;
  const double factor = pixels_per_point();
  // The size comes from points alone; the device transformation moves the image's centre but does
  // not scale the image. A 20 by 10 pixel result at (50, 50) fills (40, 45) to (60, 55).
  const double w = image->width * factor, h = image->height * factor;
  const Geometry::Point_2D p = to_dev_transfo().transform(placement.position);
  SkCanvas canvas(*m_target);
  canvas.drawBitmapRectToRect(*image->pixels->get_sk_bitmap(), nullptr,
                              SkRect::MakeLTRB(float(p.x - w / 2), float(p.y - h / 2), float(p.x + w / 2),
                                               float(p.y + h / 2)));
}

Image_ptr Symbol_draw_helper_cpp::create_symbol_image(std::shared_ptr<Cim_rasterizer::Marker> marker, float width,
                                                      float height, Geometry::Point_2D& anchor,
                                                      Geometry::Point_2D& glyph_min, Geometry::Point_2D& glyph_max,
                                                      int extra_width, int extra_height) {
  // A fresh bitmap for each image, so that drawing never lands on the previous target. When a
  // check below fails, the new one has no pixels and the draw methods ignore it.
  m_target = std::make_shared<SkBitmap>();
  if (!marker || !usable_side(width) || !usable_side(height) || extra_width < 0 || extra_height < 0 ||
      extra_width > int(k_max_image_side) || extra_height > int(k_max_image_side)) {
    return nullptr;
  }
  // Rounded up so that a fractional side keeps its last partial pixel: 15.2 with 4 extra gives 20.
  // The limits above keep each sum at 131072 or less, well within int.
  const int W = int(std::ceil(width)) + extra_width, H = int(std::ceil(height)) + extra_height;
  m_target->setConfig(SkBitmap::kARGB_8888_Config, W, H);
  if (W <= 0 || H <= 0 || !m_target->allocPixels()) return nullptr;
  m_target->eraseARGB(0, 0, 0, 0);

  Geometry::Envelope_2D e = marker->get_envelope();
  // Gives an empty envelope plain zero bounds, so that the arithmetic below is defined and the
  // scale falls back to 1.
  if (e.is_empty()) e = Geometry::Envelope_2D(0, 0, 0, 0);
  const double ew = e.xmax - e.xmin, eh = e.ymax - e.ymin;
  // The smaller ratio fits the whole marker and keeps its proportions: 10 by 20 units in 30 by 40
  // pixels gives min(3, 2) = 2, drawn 20 by 40.
  const double s = ew > 0 && eh > 0 ? std::min(width / ew, height / eh) : 1.0;
  // The y scale is negative because marker y grows upwards and bitmap y downwards.
  set_device_scale(s, -s);
  // Puts the envelope's lower left corner half the extra size in from the bitmap's left and bottom
  // edges. For an envelope from (-5, -10) to (5, 10) at scale 2, with 4 extra pixels each way and
  // H = 44, the anchor is (2 + 10, 44 - 20 - 2) = (12, 22).
  set_device_anchor(extra_width / 2.0 - e.xmin * s, H + e.ymin * s - extra_height / 2.0);
  // The marker's origin in image pixels; it depends on the scale and anchor just set, as does the
  // drawing that follows.
  anchor = to_dev_transfo().transform(Geometry::Point_2D(0, 0));
  draw_marker(marker);
  // Leaves a one pixel border out of the glyph's rectangle: (1, 1) to (23, 43) in a 24 by 44
  // image.
  glyph_min = Geometry::Point_2D(1, 1);
  glyph_max = Geometry::Point_2D(W - 1, H - 1);
  auto image = HAL::Image_ARGB_32::create(m_target);
  return image && image->has_data() ? image : nullptr;
}

Image_ptr Symbol_draw_helper_cpp::create_text_image(float& width, float& height, const Font_info& font,
                                                    const Text_info& info, const std::string& text, float size,
                                                    Geometry::Point_2D& anchor, Geometry::Point_2D& glyph_min,
                                                    Geometry::Point_2D& glyph_max, int margin_x, int margin_y) {
  if (!(size > 0)) return nullptr;
  auto typeface = typeface_of(font);
  if (!typeface) return nullptr;
  SkPaint paint;
  paint.setStyle(SkPaint::kFill_Style);
  paint.setColor(sk_color_of(info.text_color));
  paint.setTextEncoding(SkPaint::kUTF8_TextEncoding);
  paint.setAntiAlias((font.style_flags & Font_info::k_antialiased) != 0);
  // The text is laid out from the left whatever its alignment, which here only decides where the
  // anchor goes. The size is the size argument as it stands, not the font's own.
  paint.setTextAlign(SkPaint::kLeft_Align);
  paint.setTypeface(std::move(typeface));
  paint.setTextSize(size);
  paint.setUnderlineText((font.style_flags & Font_info::k_underline) != 0);
  paint.setStrikeThruText((font.style_flags & Font_info::k_strikethrough) != 0);
  auto shaped = Complex_text::create(paint, text);
  if (!shaped) return nullptr;

  const float halo = info.outline_width;
  // The outputs are written before the size check, so they are set even when the text is too large
  // and null is returned. A text 41 wide with a halo of 1 and a margin of 2 gives 41 + 2 + 4 = 47.
  width = shaped->width() + 2 * halo + 2 * float(margin_x);
  height = shaped->height() + 2 * halo + 2 * float(margin_y);
  if (!usable_side(width) || !usable_side(height)) return nullptr;
  const int W = int(width), H = int(height);
  const Horizontal horizontal = info.horizontal_alignment;
  // With W = 47 and a margin of 2 the anchor's x is 2 for left, 23.5 for center or justify and 45
  // for right. The margin lies outside the anchor, the halo inside it.
  const double ax = horizontal == Horizontal::left                                         ? margin_x
                    : horizontal == Horizontal::center || horizontal == Horizontal::justify ? W / 2.0
                    : horizontal == Horizontal::right                                       ? double(W - margin_x)
                                                                                            : 0.0;
  const Vertical vertical = info.vertical_alignment;
  const double ay = vertical == Vertical::bottom                                    ? double(H - margin_y)
                    : vertical == Vertical::center || vertical == Vertical::baseline ? H / 2.0
                    : vertical == Vertical::top                                      ? margin_y
                                                                                     : 0.0;
  anchor = Geometry::Point_2D(ax, ay);
  glyph_min = Geometry::Point_2D(0, 0);
  glyph_max = Geometry::Point_2D(width, height);

  auto bitmap = new_bitmap(W, H);
  if (!bitmap) return nullptr;
  SkCanvas canvas(*bitmap);
  // Starting past the margin by the halo's width keeps the halo's outer edge on the margin instead
  // of running into it.
  draw_text_with_halo(canvas, text, paint, *shaped, SkPoint::Make(float(margin_x) + halo, float(margin_y) + halo), info);
  return image_of(bitmap);
}


Image_ptr Symbol_draw_helper_cpp::create_line_image(float width, Simple_line_symbol_style style,
                                                    Geometry::Point_2D& anchor, Geometry::Point_2D& glyph_min,
                                                    Geometry::Point_2D& glyph_max) {
  const int sel = Vector_pipeline::selection_size_in_pixels();
  // u is the pattern's unit in pixels and g the length of a dot's segment in units; these values
  // hold for the null style or a width that is not positive.
  float u = 2.0f, g = 0.5f;
  int H = 2 * sel + 3;
  if (style != Simple_line_symbol_style::null && width > 0) {
    if (!usable_side(width)) return nullptr;
    const int n = int(std::ceil(width));
    u = std::max(float(n), 2.0f);
    // Leaves room of the selection size plus one pixel above and below the stroke. Width 3 with a
    // selection size of 2 gives n = 3, u = 3 and H = 3 + 4 + 2 = 9, the line running at y = 4.5.
    H = n + 2 * sel + 2;
    g = n > 1 ? 0.1f : 0.5f;
  }
  const float cy = float(H) / 2;
  // Segments (x from, x to) of one period, in units of u.
  std::vector<std::pair<float, float>> segments;
  float period = 0;
  // Round caps lengthen each segment by half the width at both ends, which is why segments start
  // at half a unit. At width 3 a dash runs from 1.5 to 7.5, shows from 0 to 9, and leaves 3 pixels
  // clear before the period ends at 12. A dot is a very short segment that its caps make round.
  switch (style) {
    case Simple_line_symbol_style::dash:
      period = 4;
      segments = {{0.5f, 2.5f}};
      break;
    case Simple_line_symbol_style::dash_dot:
      period = 6;
      segments = {{0.5f, 2.5f}, {4.5f, 4.5f + g}};
      break;
    case Simple_line_symbol_style::dash_dot_dot:
      period = 8;
      segments = {{0.5f, 2.5f}, {4.5f, 4.5f + g}, {6.5f, 6.5f + g}};
      break;
    case Simple_line_symbol_style::dot:
      period = 2;
      segments = {{0.5f, 0.5f + g}};
      break;
    default:
      break;
  }
  SkPath path;
  int W = 2;
  // No segments means a continuous line: two pixels of it are enough, as every column looks the
  // same.
  if (segments.empty()) {
    path.moveTo(0, cy);
    path.lineTo(2, cy);
  } else {
    // Exactly one period wide, so that copies laid end to end continue the pattern; period and u
    // are whole numbers here, so the conversion drops nothing.
    W = int(period * u);
    for (const auto& segment : segments) {
      path.moveTo(segment.first * u, cy);
      path.lineTo(segment.second * u, cy);
    }
  }
  SkPaint paint;
  paint.setStyle(SkPaint::kStroke_Style);
  paint.setAntiAlias(true);
  paint.setStrokeCap(SkPaint::kRound_Cap);
  paint.setStrokeJoin(SkPaint::kMiter_Join);
  paint.setColor(SK_ColorWHITE);
  paint.setStrokeWidth(width);

  auto bitmap = new_bitmap(W, H);
  if (!bitmap) return nullptr;
  SkCanvas canvas(*bitmap);
  canvas.drawPath(path, paint);
  auto image = image_of(bitmap);
  if (!image) return nullptr;
  // The left end of the line's middle, where the pattern starts.
  anchor = Geometry::Point_2D(0, cy);
  glyph_min = Geometry::Point_2D(0, 0);
  glyph_max = Geometry::Point_2D(W, H);
  return image;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
