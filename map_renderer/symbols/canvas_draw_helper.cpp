/*
 * Draws fills, strokes, text and images into a bitmap through a Skia canvas, and renders markers
 * and symbols into images of their own. set_bitmap binds the target; with none bound the drawing
 * methods draw nothing. Shapes go through geometry_to_path_, which refills the shared path_ and
 * dots_, so these hold the latest geometry only. With an active highlight a blurred glow is
 * painted first and the shape over it. create_image_ runs a second helper on a fresh bitmap, and
 * textured fills use its result as their tile.
 */
#include "map_renderer/symbols/canvas_draw_helper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/symbol.h"
#include "common/exception.h"
#include "common/numeric_constants.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/point.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/symbols/text/complex_text.h"
#include "platform/raster/sk_bitmap.h"
#include "platform/raster/sk_canvas.h"
#include "platform/raster/sk_paint.h"
#include "platform/raster/sk_typeface.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Cim_rasterizer::Color_RGBA;
using Horizontal = Cim_rasterizer::Text_info::Horizontal_alignment;
using Vertical = Cim_rasterizer::Text_info::Vertical_alignment;

// Sides beyond this are refused before they become ints.
constexpr double k_max_side = 65536.0;

// Throws a shared_ptr to the exception, not the exception itself, so a handler must catch
// std::shared_ptr<Common::Exception>.
[[noreturn]] void fail(const char* message, const char* where) {
  throw std::make_shared<Common::Exception>(message, 0, where);
}

// A transparent 32-bit bitmap; null when the size is unusable or the
// allocation fails.
std::shared_ptr<SkBitmap> new_bitmap(double width, double height) {
  // Written as negations so that NaN is refused too. The casts below cut off fractions, so callers
  // round up first.
  if (!(width > 0) || !(height > 0) || width > k_max_side || height > k_max_side) return nullptr;
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, int(width), int(height));
  if (!bitmap->allocPixels()) return nullptr;
  bitmap->eraseARGB(0, 0, 0, 0);
  return bitmap;
}

// Rectangles that do not meet give a negative width or height, which the callers test: [0, 10] and
// [20, 30] give left 20 and right 10, a width of −10.
SkRect intersect(const SkRect& a, const SkRect& b) {
  return SkRect::MakeLTRB(std::max(a.fLeft, b.fLeft), std::max(a.fTop, b.fTop), std::min(a.fRight, b.fRight),
                          std::min(a.fBottom, b.fBottom));
}

// Per channel of premultiplied pixels, separable: the largest value within
// radius (dilate) or the Gaussian-weighted mean (blur).
void filter_rows(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, int width, int height,
                 int stride_x, int stride_y, int count, const std::vector<float>* kernel, int radius) {
  // line walks across the filtered direction and i along it. Strides are in bytes: in the row pass
  // stride_x is one pixel and stride_y one row, and the column pass swaps them, so the same loops
  // serve both.
  for (int line = 0; line < count; ++line) {
    for (int i = 0; i < (stride_x == 4 ? width : height); ++i) {
      for (int c = 0; c < 4; ++c) {
        float value = 0;
        for (int k = -radius; k <= radius; ++k) {
          const int j = i + k;
          if (j < 0 || j >= (stride_x == 4 ? width : height)) continue;
          const float v = in[std::size_t(line) * std::size_t(stride_y) + std::size_t(j) * std::size_t(stride_x) +
                             std::size_t(c)];
          value = kernel ? value + v * (*kernel)[std::size_t(k + radius)] : std::max(value, v);
        }
        // A maximum is already whole; a weighted mean gets 0.5 so that the cast rounds, as 127.6
        // becomes 128. The cap keeps the sum within a byte.
        out[std::size_t(line) * std::size_t(stride_y) + std::size_t(i) * std::size_t(stride_x) + std::size_t(c)] =
            std::uint8_t(std::min(255.0f, value + (kernel ? 0.5f : 0.0f)));
      }
    }
  }
}

// A null kernel dilates; otherwise kernel holds 2 × radius + 1 weights. Rows are copied one by one
// because a bitmap's rows may be longer than w × 4 bytes, while a and b are packed. The second
// pass writes back into a, so a holds the result.
void filter_bitmap(SkBitmap& bitmap, const std::vector<float>* kernel, int radius) {
  const int w = bitmap.width(), h = bitmap.height();
  std::vector<std::uint8_t> a(std::size_t(w) * std::size_t(h) * 4), b(a.size());
  for (int y = 0; y < h; ++y) std::copy_n(bitmap.getAddr(0, y), std::size_t(w) * 4, &a[std::size_t(y) * std::size_t(w) * 4]);
  filter_rows(a, b, w, h, 4, w * 4, h, kernel, radius);  // along rows
  filter_rows(b, a, w, h, w * 4, 4, w, kernel, radius);  // along columns
  for (int y = 0; y < h; ++y) std::copy_n(&a[std::size_t(y) * std::size_t(w) * 4], std::size_t(w) * 4, bitmap.getAddr(0, y));
}

SkPaint::Cap cap_of(Cim_rasterizer::Cap_type cap) {
  switch (cap) {
    case Cim_rasterizer::Cap_type::round:
      return SkPaint::kRound_Cap;
    case Cim_rasterizer::Cap_type::square:
      return SkPaint::kSquare_Cap;
    default:
      return SkPaint::kButt_Cap;
  }
}

SkPaint::Join join_of(Cim_rasterizer::Join_type join) {
  switch (join) {
    case Cim_rasterizer::Join_type::round:
      return SkPaint::kRound_Join;
    case Cim_rasterizer::Join_type::bevel:
      return SkPaint::kBevel_Join;
    default:
      return SkPaint::kMiter_Join;
  }
}

}  // namespace

Canvas_draw_helper::Canvas_draw_helper(bool antialias) : antialias_(antialias) {}

Canvas_draw_helper::~Canvas_draw_helper() = default;

// Drops the saves above the base level together with the clips pushed since; the clip made by
// set_bitmap lies at the base level and stays.
void Canvas_draw_helper::restore_canvas() {
  if (canvas_) canvas_->restoreToCount(1);
}

void Canvas_draw_helper::set_bitmap(const std::shared_ptr<SkBitmap>& bitmap) {
  canvas_.reset();
  bitmap_ = bitmap;
  if (!bitmap_) return;
  canvas_ = std::make_shared<SkCanvas>(*bitmap_);
  canvas_->clipRect(SkRect::MakeWH(float(bitmap_->width()), float(bitmap_->height())), SkCanvas::kIntersect_Op,
                    false);
}

void Canvas_draw_helper::clip_rows(int top, int bottom) {
  if (!canvas_) return;
  canvas_->clipRect(SkRect::MakeLTRB(0, float(top), float(bitmap_->width()), float(bottom)), SkCanvas::kIntersect_Op,
                    false);
}

// No glow while rasterizing: an image made by create_image_ stays plain, and draw_image puts the
// glow round it when it is drawn highlighted.
bool Canvas_draw_helper::highlight_active_() const {
  return highlighted_ && !is_rasterizing() && highlight_size_ > 0 && highlight_colour_.alpha != 0;
}

unsigned Canvas_draw_helper::colour_of_(Color_RGBA colour) const {
  if (override_active_()) colour = override_colour_;
  return SkColorSetARGB(colour.alpha, colour.red, colour.green, colour.blue);
}

// Refills path_ and dots_ in device pixels, overwriting what an earlier call left, so callers must
// use them before converting the next geometry.
void Canvas_draw_helper::geometry_to_path_(const Geometry::Multi_path& path) {
  path_.rewind();
  dots_.clear();
  const Geometry::Transformation_2D to_device = to_dev_transfo();
  for (int part = 0; part < path.get_path_count(); ++part) {
    const int start = path.get_path_start(part), end = path.get_path_end(part);
    if (start >= end) continue;
    Geometry::Point_2D last = to_device.transform(path.get_xy(start));
    path_.moveTo(float(last.x), float(last.y));
    bool drawn = false;
    for (int i = start + 1; i < end; ++i) {
      // last is the last point drawn, not the previous vertex, so small steps add up: at equal y,
      // x = 10.2, 10.7, 11.1 drops 10.7 and draws 11.1.
      const Geometry::Point_2D p = to_device.transform(path.get_xy(i));
      // Points within the pixel of the last one drawn add nothing.
      if (std::floor(p.x) == std::floor(last.x) && std::floor(p.y) == std::floor(last.y)) continue;
      path_.lineTo(float(p.x), float(p.y));
      last = p;
      drawn = true;
    }
    // A part that collapsed to one point still shows as a dot.
    if (!drawn) path_.lineTo(float(last.x), float(last.y));
    if (path.is_closed_path(part)) {
      path_.close();
      // A ring without area: neither filling nor a butt-capped stroke marks it.
      if (!drawn) dots_.push_back(SkPoint::Make(float(last.x), float(last.y)));
    }
  }
}

// Turns a drawn shape into a glow: the maximum filter widens it, then the blur softens the edge.
// With highlight_size_ 3 at scale 1, b is 3, sigma 1.5, r 2 and the blur radius ceil(4.5) = 5, so
// the kernel has 11 weights.
void Canvas_draw_helper::halo_bitmap_(SkBitmap& bitmap) const {
  const double b = double(highlight_size_) * get_device_scale_x();
  const double sigma = std::ceil(b) / 2;
  const int r = int(std::lround(sigma));
  if (r > 0) filter_bitmap(bitmap, nullptr, r);
  if (sigma > 0) {
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> kernel(std::size_t(2 * radius + 1));
    float sum = 0;
    for (int k = -radius; k <= radius; ++k) sum += kernel[std::size_t(k + radius)] = float(std::exp(-k * k / (2 * sigma * sigma)));
    for (float& v : kernel) v /= sum;
    filter_bitmap(bitmap, &kernel, radius);
  }
}

// Paints the glow of the shape in path_, so geometry_to_path_ must have run for it.
void Canvas_draw_helper::do_fill_highlight_(const SkPaint& paint) {
  if (!highlighted_ || !fill_halo_ || !highlight_active_()) return;
  const int pad = int(std::ceil(double(highlight_size_) * get_device_scale_x())) + 1;
  // Cutting to the bitmap limits the memory: a polygon far larger than the bitmap needs no more
  // than the bitmap's size plus the margins.
  const SkRect bounds =
      intersect(path_.getBounds(), SkRect::MakeWH(float(bitmap_->width()), float(bitmap_->height())));
  // Negative sides mean the shape lies off the bitmap, and NaN fails too. Zero passes, so a flat
  // or collapsed shape can still get its glow.
  if (!(bounds.width() >= 0) || !(bounds.height() >= 0)) return;
  auto glow = new_bitmap(std::ceil(bounds.width()) + 2 * pad, std::ceil(bounds.height()) + 2 * pad);
  auto inside = new_bitmap(std::ceil(bounds.width()) + 2 * pad, std::ceil(bounds.height()) + 2 * pad);
  if (!glow || !inside) fail("Failed to allocate memory for SkBitmap.", "void Kaldo_pelltide::Map_renderer::Canvas_draw_helper::do_fill_highlight_(const SkPaint&)");
  SkPath shifted = path_;
  // Puts the corner of the bounds at (pad, pad): with left 100 and pad 4 the path moves by −96,
  // and drawing the bitmap at x = 96 undoes it.
  shifted.offset(pad - bounds.fLeft, pad - bounds.fTop);
  SkPaint glow_paint(paint);
  glow_paint.setColor(SkColorSetARGB(highlight_colour_.alpha, highlight_colour_.red, highlight_colour_.green,
                                     highlight_colour_.blue));
  SkCanvas(*glow).drawPath(shifted, glow_paint);
  halo_bitmap_(*glow);
  // The glow shows outside the fill only: the fill's own coverage is taken
  // out of it (the raster layer clips by intersection only).
  SkPaint mask_paint(glow_paint);
  mask_paint.setAntiAlias(true);
  mask_paint.setColor(SK_ColorWHITE);
  SkCanvas(*inside).drawPath(shifted, mask_paint);
  for (int y = 0; y < glow->height(); ++y) {
    std::uint8_t* g = glow->getAddr(0, y);
    const std::uint8_t* m = inside->getAddr(0, y);
    // (x & ~3) + 3 is the alpha byte of the pixel holding byte x, as x = 6 gives 7. All four bytes
    // scale alike because the pixels are premultiplied; full coverage clears them and none leaves
    // them as they are.
    for (int x = 0; x < glow->width() * 4; ++x) g[x] = std::uint8_t(g[x] * (255 - m[(x & ~3) + 3]) / 255);
  }
  canvas_->drawBitmap(*glow, bounds.fLeft - float(pad), bounds.fTop - float(pad));
}

void Canvas_draw_helper::draw_solid_fill(const Geometry::Multi_path& path, Color_RGBA colour) {
  if (!canvas_) return;
  SkPaint paint;
  paint.setStyle(SkPaint::kFill_Style);
  paint.setAntiAlias(antialias_);
  paint.setColor(colour_of_(colour));
  geometry_to_path_(path);
  if (path_.isEmpty()) return;
  do_fill_highlight_(paint);
  canvas_->drawPath(path_, paint);
  // The pixel a collapsed ring falls in.
  for (const SkPoint& dot : dots_) {
    canvas_->drawRect(SkRect::MakeXYWH(std::floor(dot.fX), std::floor(dot.fY), 1, 1), paint);
  }
}

void Canvas_draw_helper::draw_stroke(const Geometry::Multi_path& path, double width, Cim_rasterizer::Cap_type cap,
                                     Cim_rasterizer::Join_type join, Color_RGBA colour) {
  // Checked before the canvas, so a zero, negative or NaN width throws even with no bitmap bound.
  if (!(width > 0)) {
    fail("Invalid stroke width.",
         "virtual void Kaldo_pelltide::Map_renderer::Canvas_draw_helper::draw_stroke(const "
         "Kaldo_pelltide::Geometry::Multi_path&, double, Kaldo_pelltide::Cim_rasterizer::Cap_type, "
         "Kaldo_pelltide::Cim_rasterizer::Join_type, Kaldo_pelltide::Cim_rasterizer::Color_RGBA)");
  }
  if (!canvas_) return;
  // Thinner strokes are drawn one pixel wide: 0.3 becomes 1.
  width = std::max(width, 1.0);
  SkPaint paint;
  paint.setStyle(SkPaint::kStroke_Style);
  paint.setAntiAlias(antialias_);
  paint.setStrokeWidth(float(width));
  paint.setColor(colour_of_(colour));
  paint.setStrokeCap(cap_of(cap));
  paint.setStrokeJoin(join_of(join));
  geometry_to_path_(path);
  if (path_.isEmpty()) return;
  if (highlight_active_()) {
    // getBounds covers the path's points and not the stroke round them, so the width joins the
    // margin: size 3 at scale 1 with width 5 gives 9.
    const int pad = int(std::ceil(double(highlight_size_) * get_device_scale_x()) + std::ceil(width)) + 1;
    const SkRect bounds =
        intersect(path_.getBounds(), SkRect::MakeWH(float(bitmap_->width()), float(bitmap_->height())));
    if (bounds.width() >= 0 && bounds.height() >= 0) {
      auto glow = new_bitmap(std::ceil(bounds.width()) + 2 * pad, std::ceil(bounds.height()) + 2 * pad);
      if (!glow) fail("Failed to allocate memory for SkBitmap.", "Canvas_draw_helper::draw_stroke");
      SkPath shifted = path_;
      shifted.offset(pad - bounds.fLeft, pad - bounds.fTop);
      SkPaint glow_paint(paint);
      glow_paint.setColor(SkColorSetARGB(highlight_colour_.alpha, highlight_colour_.red, highlight_colour_.green,
                                         highlight_colour_.blue));
      // Strokes under 3 pixels glow as if 3 wide. This glow is not masked as it is for fills; the
      // stroke drawn later covers its middle.
      glow_paint.setStrokeWidth(std::max(3.0f, float(width)));
      SkCanvas(*glow).drawPath(shifted, glow_paint);
      halo_bitmap_(*glow);
      canvas_->drawBitmap(*glow, bounds.fLeft - float(pad), bounds.fTop - float(pad));
    }
  }
  canvas_->drawPath(path_, paint);
  if (dots_.empty()) return;
  // A closed ring of no length has neither caps nor area: its dot is the disc
  // a round cap would give, else the square a square cap would give. A disc
  // narrower than the pixel diagonal may miss every pixel centre, so there
  // the dot is the pixel the ring lies in.
  SkPaint dot_paint(paint);
  dot_paint.setStyle(SkPaint::kFill_Style);
  const float half = float(width) / 2;
  for (const SkPoint& dot : dots_) {
    if (cap != Cim_rasterizer::Cap_type::round) {
      canvas_->drawRect(SkRect::MakeLTRB(dot.fX - half, dot.fY - half, dot.fX + half, dot.fY + half), dot_paint);
    } else if (half < 0.75f) {
      canvas_->drawRect(SkRect::MakeXYWH(std::floor(dot.fX), std::floor(dot.fY), 1, 1), dot_paint);
    } else {
      canvas_->drawCircle(dot.fX, dot.fY, half, dot_paint);
    }
  }
}

// Each push saves once and needs one pop_clip_path. path_ is overwritten, so a path still in use
// does not survive this call.
void Canvas_draw_helper::push_clip_path(const Geometry::Multi_path& path) {
  if (!canvas_) return;
  canvas_->save();
  geometry_to_path_(path);
  canvas_->clipPath(path_, SkCanvas::kIntersect_Op, false);
}

void Canvas_draw_helper::push_clip_path(Geometry::Envelope_2D envelope, double world_width) {
  if (!canvas_) return;
  // Saved before the empty check below, so the caller's pop_clip_path still has its match when an
  // empty envelope leaves the clip as it was.
  canvas_->save();
  if (world_width > 0) {
    // Trims one side to the central world: with W = 360, [−200, −100] becomes [−180, −100] and
    // [100, 200] becomes [100, 180].
    if (envelope.xmin < -world_width / 2) {
      envelope.xmin = -world_width / 2;
    } else {
      envelope.xmax = std::min(world_width / 2, envelope.xmax);
    }
  }
  if (envelope.is_empty()) return;
  const Geometry::Transformation_2D to_device = to_dev_transfo();
  // In ring order, so the outline does not cross itself. Each corner is transformed on its own,
  // which stays right when the transform turns the envelope.
  const Geometry::Point_2D corners[] = {{envelope.xmin, envelope.ymin},
                                        {envelope.xmin, envelope.ymax},
                                        {envelope.xmax, envelope.ymax},
                                        {envelope.xmax, envelope.ymin}};
  SkPath clip;
  for (int i = 0; i < 4; ++i) {
    const Geometry::Point_2D p = to_device.transform(corners[i]);
    if (i == 0) {
      clip.moveTo(float(p.x), float(p.y));
    } else {
      clip.lineTo(float(p.x), float(p.y));
    }
  }
  clip.close();
  canvas_->clipPath(clip, SkCanvas::kIntersect_Op, false);
}

void Canvas_draw_helper::pop_clip_path() {
  if (canvas_) canvas_->restore();
}

void Canvas_draw_helper::draw_textured_fill(const Geometry::Multi_path& path,
                                            const std::shared_ptr<Cim_rasterizer::Marker>& marker, double angle) {
  if (!canvas_ || !marker) return;
  const bool exact = exact_size_;
  // Outside this mode images get one spare pixel on each side, which would show as gaps between
  // tiles. The earlier setting is put back whether rasterizing succeeds or throws.
  exact_size_ = true;
  std::shared_ptr<Cim_rasterizer::Image> image;
  try {
    image = rasterize_marker(marker);
  } catch (...) {
    exact_size_ = exact;
    throw;
  }
  exact_size_ = exact;
  if (!image || !image->pixels || !image->pixels->has_data()) return;
  const SkBitmap& tile = *image->pixels->get_sk_bitmap();
  const float tw = float(tile.width()), th = float(tile.height());
  geometry_to_path_(path);
  if (path_.isEmpty()) return;
  // The pattern is anchored at the map origin, so panning does not move it.
  const Geometry::Point_2D origin = to_dev_transfo().transform(Geometry::Point_2D(0, 0));
  // fmod keeps the sign of its first argument, so negative results are moved up into the tile:
  // origin −30 with a tile of 16 gives −14 and then 2.
  float ax = std::fmod(float(origin.x), tw), ay = std::fmod(float(origin.y), th);
  if (ax < 0) ax += tw;
  if (ay < 0) ay += th;
  const SkRect bounds = path_.getBounds();
  canvas_->save();
  // The path is in device pixels, so it must clip before the translation and rotation below change
  // the coordinates. Translating first makes the rotation turn about the anchor.
  canvas_->clipPath(path_, SkCanvas::kIntersect_Op, antialias_);
  canvas_->translate(ax, ay);
  canvas_->rotate(float(angle));
  // The raster layer has no repeating shader: the tiles are laid one by one
  // over the fill's bounds, which the rotation may turn, so the cover reaches
  // as far as the bounds' diagonal round the anchor.
  const float reach = std::hypot(std::max(std::fabs(bounds.fLeft - ax), std::fabs(bounds.fRight - ax)),
                                 std::max(std::fabs(bounds.fTop - ay), std::fabs(bounds.fBottom - ay)));
  // With a reach of 100 and tiles of 16 pixels nx is 7, so a turned pattern runs from −112 to 112
  // about the anchor.
  const int nx = int(std::ceil(reach / tw)), ny = int(std::ceil(reach / th));
  SkPaint paint;
  paint.setFilterBitmap(angle != 0);
  const bool rotated = angle != 0;
  // Unturned, the first tile is the last one that starts at or before the bounds: left 55, ax 2
  // and tile 16 give floor(53 / 16) = 3, so 48, which is device x 50.
  const float x0 = rotated ? -nx * tw : std::floor((bounds.fLeft - ax) / tw) * tw;
  const float y0 = rotated ? -ny * th : std::floor((bounds.fTop - ay) / th) * th;
  const float x1 = rotated ? nx * tw : bounds.fRight - ax;
  const float y1 = rotated ? ny * th : bounds.fBottom - ay;
  for (float y = y0; y < y1; y += th) {
    for (float x = x0; x < x1; x += tw) canvas_->drawBitmap(tile, x, y, &paint);
  }
  canvas_->restore();
}

// Keeps one layout and returns it again while text, font and alignment stay the same. The
// reference points into text_layout_ and ends with the next call that needs another layout.
// text_paint_ is left ready for draw_text.
const Complex_text& Canvas_draw_helper::setup_complex_text_(const std::string& text,
                                                            const Cim_rasterizer::Font_info& font,
                                                            const Cim_rasterizer::Text_info& info) {
  const int flags = int(font.style_flags);
  const int alignment = int(info.horizontal_alignment);
  if (text_layout_ && text_font_name_ == font.family && text_font_size_ == font.size && text_font_flags_ == flags &&
      text_alignment_ == alignment && text_ == text) {
    return *text_layout_;
  }
  // Cleared before the key fields change: if a step below throws, the next call finds no layout
  // and builds anew instead of matching the new key.
  text_layout_.reset();
  text_font_name_ = font.family;
  text_font_size_ = font.size;
  text_font_flags_ = flags;
  text_alignment_ = alignment;
  text_ = text;
  auto typeface = SkTypeface::CreateFromName(font.family.c_str(), flags & 3);
  if (!typeface) fail("Failed to create typeface.", "Canvas_draw_helper::setup_complex_text_");
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setTypeface(std::move(typeface));
  paint.setTextAlign(alignment == 1 || alignment == 3 ? SkPaint::kCenter_Align
                     : alignment == 2                 ? SkPaint::kRight_Align
                                                      : SkPaint::kLeft_Align);
  paint.setTextSize(float(font.size * get_device_scale_x() * get_ref_scale_ratio()));
  paint.setUnderlineText((flags & 4) != 0);
  paint.setStrikeThruText((flags & 8) != 0);
  text_paint_ = paint;
  text_layout_ = Complex_text::create(paint, text);
  if (!text_layout_) fail("Failed to create a Complex_text object.", "Canvas_draw_helper::setup_complex_text_");
  return *text_layout_;
}

// The box is relative to the text's anchor with y growing upwards, and needs no bitmap. A layout
// 40 pixels wide at scale 2 with an outline of 1 gives 20 + 2 = 22, so centred text runs from −11
// to 11.
Geometry::Envelope_2D Canvas_draw_helper::get_text_box(const std::string& text,
                                                       const Cim_rasterizer::Font_info& font,
                                                       const Cim_rasterizer::Text_info& info) {
  const Complex_text& layout = setup_complex_text_(text, font, info);
  const double scale = get_device_scale_x();
  const double w = layout.width() / scale + 2.0 * info.outline_width;
  const double h = layout.height() / scale + 2.0 * info.outline_width;
  const Horizontal horizontal = info.horizontal_alignment;
  const double xmin = horizontal == Horizontal::center || horizontal == Horizontal::justify ? -w / 2
                      : horizontal == Horizontal::right                                      ? -w
                                                                                             : 0.0;
  const Vertical vertical = info.vertical_alignment;
  const double ymin = vertical == Vertical::top        ? -h
                      : vertical == Vertical::baseline ? -(layout.descent() / scale)
                      : vertical == Vertical::center   ? -h / 2
                                                       : 0.0;
  return Geometry::Envelope_2D(xmin, ymin, xmin + w, ymin + h);
}

// The cached layout only gives the measures here; each pass below builds its own Complex_text,
// since create takes the paint with its colour and style. Passes go from back to front: glow,
// outline, text. A pass whose layout comes back null is skipped.
void Canvas_draw_helper::draw_text(const std::string& text, const Cim_rasterizer::Font_info& font,
                                   const Cim_rasterizer::Text_info& info, const Placement& placement) {
  if (!canvas_ || !(font.size > 0)) return;
  const Complex_text& layout = setup_complex_text_(text, font, info);
  const Geometry::Point_2D anchor = to_dev_transfo().transform(placement.position);
  const Horizontal horizontal = info.horizontal_alignment;
  const float a = horizontal == Horizontal::center || horizontal == Horizontal::justify ? layout.width() / 2
                  : horizontal == Horizontal::right                                      ? layout.width()
                                                                                         : 0.0f;
  const Vertical vertical = info.vertical_alignment;
  const float c = vertical == Vertical::bottom     ? layout.height()
                  : vertical == Vertical::center   ? layout.height() / 2
                  : vertical == Vertical::baseline ? layout.height() - layout.descent()
                                                   : 0.0f;
  // at is the top left corner of the text: with anchor x 100 and centred text 40 wide it lies at
  // 80. Device y grows downwards, so the upward offset is subtracted and bottom alignment lifts
  // the text by its full height.
  const SkPoint at = SkPoint::Make(float(anchor.x + placement.offset.x) - a, float(anchor.y - placement.offset.y) - c);
  const int saved = canvas_->getSaveCount();
  if (placement.angle != 0) {
    canvas_->save();
    // at plus (a, c) is the anchor with its offset, so the text turns about that point and not
    // about its corner.
    canvas_->translate(at.fX + a, at.fY + c);
    canvas_->rotate(float(placement.angle * Common::degrees_per_radian));
    canvas_->translate(-(at.fX + a), -(at.fY + c));
  }
  // Half of a stroke lies inside the glyph's edge, where filled text covers it, so the width is
  // doubled to show the full outline: 1.5 at ratio 1 strokes 3 wide.
  const float halo_width = float(info.outline_width * get_ref_scale_ratio() * 2);
  const bool halo = info.outline_width > 0 && info.outline_color.alpha != 0;
  SkPaint halo_paint(text_paint_);
  halo_paint.setStyle(SkPaint::kStroke_Style);
  halo_paint.setStrokeWidth(halo_width);
  try {
    if (highlight_active_()) {
      const int pad = int(std::ceil(double(highlight_size_) * get_device_scale_x())) + 1;
      auto glow = new_bitmap(std::ceil(layout.width()) + 2 * pad, std::ceil(layout.height()) + 2 * pad);
      if (!glow) fail("Failed to allocate memory for SkBitmap.", "Canvas_draw_helper::draw_text");
      const unsigned colour = SkColorSetARGB(highlight_colour_.alpha, highlight_colour_.red, highlight_colour_.green,
                                             highlight_colour_.blue);
      SkCanvas glow_canvas(*glow);
      const SkPoint inner = SkPoint::Make(float(pad), float(pad));
      if (halo) {
        SkPaint p(halo_paint);
        p.setColor(colour);
        if (auto outline = Complex_text::create(p, text)) outline->draw(glow_canvas, inner);
      }
      SkPaint p(text_paint_);
      p.setColor(colour);
      if (auto filled = Complex_text::create(p, text)) filled->draw(glow_canvas, inner);
      halo_bitmap_(*glow);
      canvas_->drawBitmap(*glow, at.fX - float(pad), at.fY - float(pad));
    }
    if (halo) {
      halo_paint.setColor(colour_of_(info.outline_color));
      if (auto outline = Complex_text::create(halo_paint, text)) outline->draw(*canvas_, at);
    }
    SkPaint text_paint(text_paint_);
    if (override_active_()) {
      text_paint.setStyle(SkPaint::kStroke_Style);
      text_paint.setColor(colour_of_(info.text_color));
    } else {
      text_paint.setStyle(SkPaint::kFill_Style);
      text_paint.setColor(colour_of_(info.text_color));
    }
    if (auto filled = Complex_text::create(text_paint, text)) filled->draw(*canvas_, at);
  } catch (...) {
    // Without this a failure would leave the canvas rotated for later draws.
    canvas_->restoreToCount(saved);
    throw;
  }
  canvas_->restoreToCount(saved);
}

void Canvas_draw_helper::draw_image(const std::shared_ptr<Cim_rasterizer::Image>& image, const Placement& placement) {
  if (!canvas_ || !image || !image->pixels || !image->pixels->has_data() || image->width == 0 || image->height == 0)
    return;
  const SkBitmap& pixels = *image->pixels->get_sk_bitmap();
  const Geometry::Point_2D anchor = to_dev_transfo().transform(placement.position);
  const double k = get_device_scale_x() * get_ref_scale_ratio();
  // The anchor is in points; the image's own pixels per point turn it into
  // its pixels (an offset marker's image is centred on its moved envelope).
  const double image_pixels_per_point = image->width > 0 ? pixels.width() / image->width : k;
  const double left =
      anchor.x - pixels.width() / 2.0 + image->anchor_x * image_pixels_per_point + placement.offset.x * k;
  const double top =
      anchor.y - pixels.height() / 2.0 - image->anchor_y * image_pixels_per_point - placement.offset.y * k;
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setFilterBitmap(true);
  // The pivot for turning and scaling is the placed point without the image's own anchor, so an
  // image with an anchor swings round it.
  const float px = float(anchor.x + placement.offset.x * k), py = float(anchor.y - placement.offset.y * k);
  SkMatrix transform;
  bool transformed = false;
  float sx = float(placement.scale), sy = float(placement.scale);
  if (is_rasterizing()) {
    // While rasterizing, these factors replace placement.scale and bring the pixels to the wanted
    // size: width 16, k 4 and 32 pixels give 64 / 32 = 2.
    sx = float(image->width * k / pixels.width());
    sy = float(image->height * k / pixels.height());
  }
  if (placement.angle != 0 || is_rasterizing() || placement.scale != 1) {
    transformed = true;
    // preConcat puts each step before the earlier ones, so a point is moved by −p, scaled, turned
    // and moved back.
    transform = SkMatrix::MakeTrans(px, py);
    if (placement.angle != 0) {
      SkMatrix r;
      r.setRotate(float(placement.angle * Common::degrees_per_radian));
      transform.preConcat(r);
    }
    transform.preConcat(SkMatrix::MakeScale(sx, sy));
    transform.preConcat(SkMatrix::MakeTrans(-px, -py));
  }
  if (highlight_active_()) {
    const int pad = int(std::ceil(double(highlight_size_) * get_device_scale_x())) + 1;
    auto& silhouette = image_highlights_[image.get()];
    if (!silhouette) {
      silhouette = new_bitmap(pixels.width() + 2 * pad, pixels.height() + 2 * pad);
      if (!silhouette) {
        // operator[] has already put a null entry in the map, and silhouette refers to it; the
        // entry is removed before the throw.
        image_highlights_.erase(image.get());
        fail("Failed to allocate memory for SkBitmap.", "Canvas_draw_helper::draw_image");
      }
      const unsigned colour = SkColorSetARGB(255, highlight_colour_.red, highlight_colour_.green,
                                             highlight_colour_.blue);
      std::uint8_t premul[4];
      for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
          // Image alpha times highlight alpha: 200 and 128 give 100, and a full red channel then
          // becomes 100 as well, since the pixels are stored premultiplied.
          const unsigned alpha = SkColorGetA(pixels.getColor(x, y)) * highlight_colour_.alpha / 255;
          premul[0] = std::uint8_t(SkColorGetR(colour) * alpha / 255);
          premul[1] = std::uint8_t(SkColorGetG(colour) * alpha / 255);
          premul[2] = std::uint8_t(SkColorGetB(colour) * alpha / 255);
          premul[3] = std::uint8_t(alpha);
          std::copy_n(premul, 4, silhouette->getAddr(x + pad, y + pad));
        }
      }
      halo_bitmap_(*silhouette);
    }
    const int saved = canvas_->save();
    // The same transform as the image's, so the glow turns and scales with it; drawn first, it
    // lies beneath.
    if (transformed) canvas_->concat(transform);
    canvas_->drawBitmap(*silhouette, float(left) - float(pad), float(top) - float(pad));
    canvas_->restoreToCount(saved);
  }
  const int saved = canvas_->save();
  if (transformed) canvas_->concat(transform);
  canvas_->drawBitmap(pixels, float(left), float(top), &paint);
  canvas_->restoreToCount(saved);
}

// Takes either a marker or a symbol, the other being null; the two rasterize methods below check
// for null first. An empty envelope gives a null image, while a size or allocation failure throws.
std::shared_ptr<Cim_rasterizer::Image> Canvas_draw_helper::create_image_(
    const std::shared_ptr<Cim_rasterizer::Marker>& marker, const std::shared_ptr<Cim_rasterizer::Symbol>& symbol) {
  const char* const where = "Canvas_draw_helper::create_image_";
  Geometry::Envelope_2D envelope;
  if (marker) {
    envelope = marker->get_envelope();
  } else {
    envelope = symbol->get_graphic_envelope(std::make_shared<Geometry::Point>(0.0, 0.0));
  }
  if (envelope.is_empty()) return nullptr;
  const double scale = get_device_scale_x();
  const double xmin = envelope.xmin * scale, xmax = envelope.xmax * scale;
  const double ymin = envelope.ymin * scale, ymax = envelope.ymax * scale;
  // Rounding keeps the centre a whole number of pixels from the anchor: −5 to 6 has its middle at
  // 0.5 and gives 1.
  const double cx = std::floor((xmin + xmax) / 2 + 0.5), cy = std::floor((ymin + ymax) / 2 + 0.5);
  // Takes off floating-point noise: a width of 16.0000001 would otherwise be rounded up to 18
  // instead of 16.
  auto whole = [](double v) { return v - std::floor(v) < 1e-6 ? std::floor(v) : v; };
  const double w = whole(xmax - xmin), h = whole(ymax - ymin);
  const int pad = exact_size_ ? 0 : 2;
  // Even sides put the centre on a pixel boundary: 15 gives 16, or 18 with the pad of one pixel on
  // each side.
  const double W = 2 * std::ceil(w / 2) + pad, H = 2 * std::ceil(h / 2) + pad;
  if (!(W > 0) || !(H > 0) || W > k_max_side || H > k_max_side) fail("Failed to create SkBitmap.", where);
  auto bitmap = new_bitmap(W, H);
  if (!bitmap) fail("Failed to allocate memory for SkBitmap.", where);
  Canvas_draw_helper helper(antialias_);
  helper.set_ref_scale_ratio(get_ref_scale_ratio());
  helper.set_exact_size(exact_size_);
  helper.set_rasterizing(true);
  double sx = scale, sy = scale;
  // Stretches the artwork over the rounded-up size, so a tile gets no empty edge: w 15 in W 16
  // scales by 16 / 15.
  if (exact_size_ && w > 0 && h > 0) {
    sx = scale * W / w;
    sy = scale * H / h;
  }
  helper.set_device_scale(sx, -sy);
  // Maps the centre to the bitmap's middle. At scale 1 without exact size, x from 2 to 12 gives cx
  // 7 and W 12, so the anchor is −1 and the drawing covers 1 to 11, with one pixel free on each
  // side.
  helper.set_device_anchor(W / 2 - cx * sx / scale, H / 2 + cy * sy / scale);
  helper.set_bitmap(bitmap);
  if (marker) {
    helper.draw_marker(marker);
  } else {
    helper.draw(symbol, std::make_shared<Geometry::Point>(0.0, 0.0));
  }
  helper.set_bitmap(nullptr);
  auto pixels = HAL::Image_ARGB_32::create(bitmap);
  if (!pixels) fail("Failed to create Image_ARGB_32.", where);
  auto image = std::make_shared<Cim_rasterizer::Image>();
  image->pixels = pixels;
  // Back to units before device scaling, padding included: 12 pixels at scale 2 give 6. draw_image
  // reads the anchor fields to shift the image from its centred position.
  image->width = W / scale;
  image->height = H / scale;
  image->anchor_x = float(cx / scale);
  image->anchor_y = float(cy / scale);
  image->opacity = 255;
  return image;
}

std::shared_ptr<Cim_rasterizer::Image> Canvas_draw_helper::rasterize_marker(
    const std::shared_ptr<Cim_rasterizer::Marker>& marker) {
  if (!marker) return nullptr;
  return create_image_(marker, nullptr);
}

std::shared_ptr<Cim_rasterizer::Image> Canvas_draw_helper::rasterize_symbol(
    const std::shared_ptr<Cim_rasterizer::Symbol>& symbol) {
  if (!symbol) return nullptr;
  return create_image_(nullptr, symbol);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
