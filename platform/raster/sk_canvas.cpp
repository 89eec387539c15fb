// SkCanvas over Cairo. Cairo draws straight into the bitmap's pixels. Its
// ARGB32 words are the bytes blue, green, red, alpha in memory here, while a
// bitmap holds red, green, blue, alpha: so Cairo is handed every colour with
// red and blue exchanged, and writes them where the bitmap wants them. All
// that Cairo does to pixels (blending, coverage, filtering) treats the three
// colour channels alike, so the exchange at the hand-off is exact and no
// pixel is ever copied.
#include "platform/raster/sk_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/raster/pixel_conversions.h"
#include "platform/raster/sk_typeface.h"

namespace P = Kaldo_pelltide::Platform;

namespace {

// Stroke offsets from the face-independent bar positions, in text sizes.
constexpr SkScalar underline_offset = 1.f / 9;
constexpr SkScalar strike_offset = -6.f / 21;
constexpr SkScalar bar_thickness = 1.f / 18;
// Pixels around a draw's estimated reach: anti-aliased coverage stays within
// the pixels a shape's bounds touch, and one more absorbs float rounding.
constexpr int draw_margin = 1;

cairo_matrix_t to_cairo(const SkMatrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.getScaleX(), m.getSkewY(), m.getSkewX(), m.getScaleY(), m.getTranslateX(),
                    m.getTranslateY());
  return c;
}

// The larger of the matrix's two column lengths: how much it can stretch a width.
SkScalar max_scale(const SkMatrix& m) {
  const double a = std::hypot(m.getScaleX(), m.getSkewY()), b = std::hypot(m.getSkewX(), m.getScaleY());
  return SkScalar(std::max(a, b));
}

SkIRect intersect(const SkIRect& a, const SkIRect& b) {
  SkIRect r{std::max(a.fLeft, b.fLeft), std::max(a.fTop, b.fTop), std::min(a.fRight, b.fRight),
            std::min(a.fBottom, b.fBottom)};
  if (r.isEmpty()) r = SkIRect{};
  return r;
}

// The pixels a device rectangle touches, widened by margin, as far as they are finite.
SkIRect round_out(const SkRect& r, SkScalar margin) {
  auto clamp = [](double v) { return int(std::max(-1e9, std::min(1e9, v))); };
  if (!(std::isfinite(r.fLeft) && std::isfinite(r.fTop) && std::isfinite(r.fRight) && std::isfinite(r.fBottom)))
    return SkIRect{-1000000000, -1000000000, 1000000000, 1000000000};
  return SkIRect{clamp(std::floor(r.fLeft - margin)), clamp(std::floor(r.fTop - margin)),
                 clamp(std::ceil(r.fRight + margin)), clamp(std::ceil(r.fBottom + margin))};
}

void append_path(cairo_t* cr, const SkPath& path) {
  cairo_new_path(cr);
  SkPath::Iter iter(path, false);
  SkPoint pts[4];
  for (SkPath::Verb v; (v = iter.next(pts, false)) != SkPath::kDone_Verb;) {
    switch (v) {
      case SkPath::kMove_Verb: cairo_move_to(cr, pts[0].fX, pts[0].fY); break;
      case SkPath::kLine_Verb: if (!iter.isCloseLine()) cairo_line_to(cr, pts[1].fX, pts[1].fY); break;
      case SkPath::kQuad_Verb: {
        // The quadratic as the cubic with the same curve.
        const double c1x = pts[0].fX + 2.0 / 3 * (pts[1].fX - pts[0].fX);
        const double c1y = pts[0].fY + 2.0 / 3 * (pts[1].fY - pts[0].fY);
        const double c2x = pts[2].fX + 2.0 / 3 * (pts[1].fX - pts[2].fX);
        const double c2y = pts[2].fY + 2.0 / 3 * (pts[1].fY - pts[2].fY);
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, pts[2].fX, pts[2].fY);
        break;
      }
      case SkPath::kCubic_Verb:
        cairo_curve_to(cr, pts[1].fX, pts[1].fY, pts[2].fX, pts[2].fY, pts[3].fX, pts[3].fY);
        break;
      case SkPath::kClose_Verb: cairo_close_path(cr); break;
      default: break;
    }
  }
}

// The colour with red and blue exchanged (see the file comment).
void set_source(cairo_t* cr, SkColor c) {
  cairo_set_source_rgba(cr, SkColorGetB(c) / 255.0, SkColorGetG(c) / 255.0, SkColorGetR(c) / 255.0,
                        SkColorGetA(c) / 255.0);
}

void set_stroke(cairo_t* cr, const SkPaint& paint, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, paint.getStrokeCap() == SkPaint::kRound_Cap    ? CAIRO_LINE_CAP_ROUND
                         : paint.getStrokeCap() == SkPaint::kSquare_Cap ? CAIRO_LINE_CAP_SQUARE
                                                                        : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, paint.getStrokeJoin() == SkPaint::kRound_Join   ? CAIRO_LINE_JOIN_ROUND
                          : paint.getStrokeJoin() == SkPaint::kBevel_Join ? CAIRO_LINE_JOIN_BEVEL
                                                                          : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, std::max(1.0, double(paint.getStrokeMiter())));
}

// How far a stroke reaches beyond its path, in local units.
SkScalar stroke_reach(const SkPaint& paint) {
  if (paint.getStyle() == SkPaint::kFill_Style) return 0;
  const SkScalar half = paint.getStrokeWidth() * 0.5f;
  SkScalar k = 1.5f;  // square caps and bevels: √2 and a little
  if (paint.getStrokeJoin() == SkPaint::kMiter_Join) k = std::max(k, paint.getStrokeMiter());
  return half * k;
}

}  // namespace

struct SkCanvas::Impl {
  SkBitmap target;                      // shares the caller's pixels
  cairo_surface_t* surface = nullptr;   // over those pixels
  cairo_t* cr = nullptr;
  SkIRect bounds;                       // the bitmap's rectangle

  ~Impl() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }

  // Starts a draw that can touch the device rectangle; false when it
  // touches no pixel of the clip. The caller may have written the pixels
  // since the last draw: Cairo is told so.
  bool begin(const SkIRect& touched, const SkIRect& clip) {
    if (!cr || intersect(intersect(touched, clip), bounds).isEmpty()) return false;
    cairo_surface_mark_dirty(surface);
    return true;
  }

  // Ends a draw: everything is in the bitmap.
  void end() { cairo_surface_flush(surface); }
};

SkCanvas::SkCanvas(const SkBitmap& bitmap) : impl_(std::make_unique<Impl>()) {
  impl_->target = bitmap;
  impl_->bounds = SkIRect::MakeWH(bitmap.width(), bitmap.height());
  State first;
  first.clip = impl_->bounds;
  // Cairo needs rows of whole words.
  if (bitmap.config() != SkBitmap::kARGB_8888_Config || bitmap.drawsNothing() || bitmap.rowBytes() % 4 != 0) {
    first.clip = SkIRect{};
  } else {
    impl_->surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(bitmap.getPixels()),
                                                         CAIRO_FORMAT_ARGB32, bitmap.width(), bitmap.height(),
                                                         int(bitmap.rowBytes()));
    if (cairo_surface_status(impl_->surface) == CAIRO_STATUS_SUCCESS) {
      impl_->cr = cairo_create(impl_->surface);
      if (cairo_status(impl_->cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(impl_->cr);
        impl_->cr = nullptr;
      }
    }
    if (!impl_->cr) first.clip = SkIRect{};
  }
  states_.push_back(first);
}

SkCanvas::~SkCanvas() = default;

int SkCanvas::save() {
  states_.push_back(states_.back());
  if (impl_->cr) cairo_save(impl_->cr);
  return int(states_.size()) - 1;
}

void SkCanvas::restore() {
  if (states_.size() <= 1) return;
  states_.pop_back();
  if (impl_->cr) cairo_restore(impl_->cr);
}

void SkCanvas::restoreToCount(int count) {
  while (int(states_.size()) > std::max(1, count)) restore();
}

bool SkCanvas::translate(SkScalar dx, SkScalar dy) { return concat(SkMatrix::MakeTrans(dx, dy)); }
bool SkCanvas::scale(SkScalar sx, SkScalar sy) { return concat(SkMatrix::MakeScale(sx, sy)); }
bool SkCanvas::rotate(SkScalar degrees) {
  SkMatrix m;
  m.setRotate(degrees);
  return concat(m);
}
bool SkCanvas::concat(const SkMatrix& matrix) {
  states_.back().matrix.preConcat(matrix);
  return true;
}
void SkCanvas::setMatrix(const SkMatrix& matrix) { states_.back().matrix = matrix; }

bool SkCanvas::clipRect(const SkRect& rect, ClipOp op, bool doAntiAlias) {
  SkPath path;
  path.addRect(rect);
  return clipPath(path, op, doAntiAlias);
}

bool SkCanvas::clipPath(const SkPath& path, ClipOp op, bool doAntiAlias) {
  State& s = states_.back();
  if (op != kIntersect_Op || !impl_->cr) return !s.clip.isEmpty();
  SkRect device;
  s.matrix.mapRect(&device, path.getBounds());
  s.clip = intersect(s.clip, round_out(device, 1));
  cairo_t* cr = impl_->cr;
  const cairo_matrix_t m = to_cairo(s.matrix);
  cairo_set_matrix(cr, &m);
  append_path(cr, path);
  cairo_set_fill_rule(cr, path.getFillType() == SkPath::kEvenOdd_FillType ? CAIRO_FILL_RULE_EVEN_ODD
                                                                          : CAIRO_FILL_RULE_WINDING);
  cairo_set_antialias(cr, doAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_clip(cr);
  return !s.clip.isEmpty();
}

void SkCanvas::clear(SkColor color) {
  const State& s = states_.back();
  if (!impl_->begin(s.clip, s.clip)) return;
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  set_source(cr, color);
  cairo_paint(cr);
  cairo_restore(cr);
  impl_->end();
}

void SkCanvas::drawColor(SkColor color) {
  SkPaint paint;
  paint.setColor(color);
  drawPaint(paint);
}

void SkCanvas::drawPaint(const SkPaint& paint) {
  const State& s = states_.back();
  if (!impl_->begin(s.clip, s.clip)) return;
  set_source(impl_->cr, paint.getColor());
  cairo_paint(impl_->cr);
  impl_->end();
}

void SkCanvas::drawPath(const SkPath& path, const SkPaint& paint) {
  const State& s = states_.back();
  if (path.isEmpty() || !impl_->cr) return;
  const bool hairline = paint.getStyle() != SkPaint::kFill_Style && paint.getStrokeWidth() == 0;
  SkRect device;
  s.matrix.mapRect(&device, path.getBounds());
  const SkScalar reach = hairline ? 1 : stroke_reach(paint) * max_scale(s.matrix);
  if (!impl_->begin(round_out(device, reach + draw_margin), s.clip)) return;
  cairo_t* cr = impl_->cr;
  cairo_set_antialias(cr, paint.isAntiAlias() ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  set_source(cr, paint.getColor());
  const cairo_matrix_t m = to_cairo(s.matrix);
  cairo_set_matrix(cr, &m);
  append_path(cr, path);
  if (paint.getStyle() != SkPaint::kStroke_Style) {
    cairo_set_fill_rule(cr, path.getFillType() == SkPath::kEvenOdd_FillType ? CAIRO_FILL_RULE_EVEN_ODD
                                                                            : CAIRO_FILL_RULE_WINDING);
    if (paint.getStyle() == SkPaint::kFill_Style)
      cairo_fill(cr);
    else
      cairo_fill_preserve(cr);
  }
  if (paint.getStyle() != SkPaint::kFill_Style) {
    if (hairline) {
      // One device pixel wide: the path goes to device space first.
      SkPath on_device;
      path.transform(s.matrix, &on_device);
      cairo_identity_matrix(cr);
      append_path(cr, on_device);
      set_stroke(cr, paint, 1);
    } else {
      set_stroke(cr, paint, paint.getStrokeWidth());
    }
    cairo_stroke(cr);
  }
  impl_->end();
}

void SkCanvas::drawRect(const SkRect& rect, const SkPaint& paint) {
  SkPath path;
  path.addRect(rect);
  drawPath(path, paint);
}

void SkCanvas::drawOval(const SkRect& oval, const SkPaint& paint) {
  SkPath path;
  path.addOval(oval);
  drawPath(path, paint);
}

void SkCanvas::drawCircle(SkScalar cx, SkScalar cy, SkScalar radius, const SkPaint& paint) {
  SkPath path;
  path.addCircle(cx, cy, radius);
  drawPath(path, paint);
}

void SkCanvas::drawLine(SkScalar x0, SkScalar y0, SkScalar x1, SkScalar y1, const SkPaint& paint) {
  SkPath path;
  path.moveTo(x0, y0);
  path.lineTo(x1, y1);
  SkPaint stroke(paint);
  stroke.setStyle(SkPaint::kStroke_Style);
  drawPath(path, stroke);
}

namespace {

// A Cairo surface over the pixels of src (a rectangle of the bitmap): the
// 32-bit bitmap's own pixels when its rows are whole words, else a copy;
// 565 as RGB24 and A8 as A8, copied. Its bytes keep the bitmap's order, as
// the target's do. Null on failure.
cairo_surface_t* cairo_source(const SkBitmap& bitmap, const SkIRect& src) {
  if (bitmap.config() == SkBitmap::kARGB_8888_Config && bitmap.rowBytes() % 4 == 0) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(bitmap.getAddr(src.fLeft, src.fTop), CAIRO_FORMAT_ARGB32,
                                                             src.width(), src.height(), int(bitmap.rowBytes()));
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_format_t format = CAIRO_FORMAT_ARGB32;
  if (bitmap.config() == SkBitmap::kRGB_565_Config) format = CAIRO_FORMAT_RGB24;
  else if (bitmap.config() == SkBitmap::kA8_Config) format = CAIRO_FORMAT_A8;
  else if (bitmap.config() != SkBitmap::kARGB_8888_Config) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(format, src.width(), src.height());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const auto stride = std::size_t(cairo_image_surface_get_stride(s));
  for (int y = 0; y < src.height(); ++y) {
    unsigned char* out = data + std::size_t(y) * stride;
    const std::uint8_t* in = bitmap.getAddr(src.fLeft, src.fTop + y);
    if (format == CAIRO_FORMAT_RGB24) {
      for (int x = 0; x < src.width(); ++x) {
        std::uint16_t p;
        std::memcpy(&p, in + 2 * x, 2);
        std::uint8_t rgb[3];
        P::unpack_565(p, rgb);
        const std::uint8_t bytes[4] = {rgb[0], rgb[1], rgb[2], 255};
        std::memcpy(out + 4 * x, bytes, 4);
      }
    } else {
      std::memcpy(out, in, std::size_t(src.width()) * std::size_t(SkBitmap::BytesPerPixel(bitmap.config())));
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

void SkCanvas::drawBitmapRect(const SkBitmap& bitmap, const SkIRect* src, const SkRect& dst, const SkPaint* paint) {
  if (!src) {
    drawBitmapRectToRect(bitmap, nullptr, dst, paint);
    return;
  }
  const SkRect s{SkScalar(src->fLeft), SkScalar(src->fTop), SkScalar(src->fRight), SkScalar(src->fBottom)};
  drawBitmapRectToRect(bitmap, &s, dst, paint);
}

void SkCanvas::drawBitmap(const SkBitmap& bitmap, SkScalar left, SkScalar top, const SkPaint* paint) {
  drawBitmapMatrix(bitmap, SkMatrix::MakeTrans(left, top), paint);
}

void SkCanvas::drawBitmapMatrix(const SkBitmap& bitmap, const SkMatrix& matrix, const SkPaint* paint) {
  const SkRect whole = SkRect::MakeWH(SkScalar(bitmap.width()), SkScalar(bitmap.height()));
  // The src-to-dst form with src the whole bitmap and dst its own rectangle,
  // under the canvas matrix extended by the bitmap's.
  const SkMatrix saved = states_.back().matrix;
  states_.back().matrix.preConcat(matrix);
  drawBitmapRectToRect(bitmap, nullptr, whole, paint);
  states_.back().matrix = saved;
}

void SkCanvas::drawBitmapRectToRect(const SkBitmap& bitmap, const SkRect* src, const SkRect& dst,
                                    const SkPaint* paint) {
  const State& s = states_.back();
  if (bitmap.drawsNothing() || !impl_->cr || dst.isEmpty()) return;
  SkRect area = src ? *src : SkRect::MakeWH(SkScalar(bitmap.width()), SkScalar(bitmap.height()));
  if (area.isEmpty()) return;
  // The source pixels the rectangle covers, within the bitmap.
  const SkIRect pixels = intersect(round_out(area, 0), SkIRect::MakeWH(bitmap.width(), bitmap.height()));
  if (pixels.isEmpty()) return;
  SkRect device;
  SkMatrix to_device = s.matrix;
  to_device.preTranslate(dst.fLeft, dst.fTop);
  to_device.preScale(dst.width() / area.width(), dst.height() / area.height());
  to_device.preTranslate(-area.fLeft, -area.fTop);
  to_device.mapRect(&device, area);
  if (!impl_->begin(round_out(device, draw_margin), s.clip)) return;
  cairo_surface_t* image = cairo_source(bitmap, pixels);
  if (image) {
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    const cairo_matrix_t m = to_cairo(to_device);
    cairo_set_matrix(cr, &m);
    cairo_rectangle(cr, area.fLeft, area.fTop, area.width(), area.height());
    cairo_set_antialias(cr, paint && paint->isAntiAlias() ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr);
    const double alpha = paint ? paint->getAlpha() / 255.0 : 1.0;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_matrix_t offset;
    cairo_matrix_init_translate(&offset, -pixels.fLeft, -pixels.fTop);
    cairo_pattern_set_matrix(pattern, &offset);
    cairo_pattern_set_filter(pattern, paint && paint->isFilterBitmap() ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    if (bitmap.config() == SkBitmap::kA8_Config) {
      // An alpha mask: the paint's colour through it.
      set_source(cr, paint ? paint->getColor() : SK_ColorBLACK);
      cairo_mask(cr, pattern);
    } else {
      cairo_set_source(cr, pattern);
      cairo_paint_with_alpha(cr, alpha);
    }
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(image);
  }
  impl_->end();
}

void SkCanvas::drawText(const void* text, std::size_t byteLength, SkScalar x, SkScalar y, const SkPaint& paint) {
  const int n = paint.textToGlyphs(text, byteLength, nullptr);
  if (n <= 0) return;
  std::vector<SkScalar> widths(std::size_t(n), 0);
  paint.getTextWidths(text, byteLength, widths.data());
  double total = 0;
  for (SkScalar w : widths) total += w;
  double pen = x;
  if (paint.getTextAlign() == SkPaint::kCenter_Align) pen -= total / 2;
  if (paint.getTextAlign() == SkPaint::kRight_Align) pen -= total;
  std::vector<SkPoint> pos(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    pos[std::size_t(i)] = SkPoint{SkScalar(pen), y};
    pen += widths[std::size_t(i)];
  }
  // The positions are final: drawPosText must not align again.
  SkPaint left(paint);
  left.setTextAlign(SkPaint::kLeft_Align);
  drawPosText(text, byteLength, pos.data(), left);
}

void SkCanvas::drawPosText(const void* text, std::size_t byteLength, const SkPoint pos[], const SkPaint& paint) {
  const State& s = states_.back();
  const auto face = paint.resolved_typeface();
  const int n = paint.textToGlyphs(text, byteLength, nullptr);
  if (!face || n <= 0 || !impl_->cr || paint.getTextSize() <= 0) return;
  std::vector<SkGlyphID> ids(std::size_t(n), 0);
  paint.textToGlyphs(text, byteLength, ids.data());
  std::vector<SkScalar> widths(std::size_t(n), 0);
  paint.getTextWidths(text, byteLength, widths.data());
  SkPaint::FontMetrics metrics;
  paint.getFontMetrics(&metrics);
  const SkScalar size = paint.getTextSize();

  std::vector<cairo_glyph_t> glyphs(static_cast<std::size_t>(n));
  SkRect local{pos[0].fX, pos[0].fY, pos[0].fX, pos[0].fY};
  for (int i = 0; i < n; ++i) {
    const std::size_t k = std::size_t(i);
    glyphs[k].index = ids[k];
    glyphs[k].x = pos[k].fX;
    glyphs[k].y = pos[k].fY;
    local.fLeft = std::min(local.fLeft, pos[k].fX);
    local.fRight = std::max(local.fRight, pos[k].fX + widths[k]);
    local.fTop = std::min(local.fTop, pos[k].fY);
    local.fBottom = std::max(local.fBottom, pos[k].fY);
  }
  // Ink reaches at most the face's bounding box around each origin.
  const SkScalar reach = stroke_reach(paint) + size * bar_thickness + 1;
  local.fLeft += std::min(0.f, metrics.fXMin) - reach;
  local.fRight += std::max(0.f, metrics.fXMax) + reach;
  local.fTop += std::min(metrics.fTop, strike_offset * size) - reach;
  local.fBottom += std::max(metrics.fBottom, underline_offset * size) + reach;
  SkRect device;
  s.matrix.mapRect(&device, local);
  if (!impl_->begin(round_out(device, draw_margin), s.clip)) return;

  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  const cairo_matrix_t m = to_cairo(s.matrix);
  cairo_set_matrix(cr, &m);
  cairo_set_font_face(cr, face->cairo_face());
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, paint.isAntiAlias() ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_antialias(cr, paint.isAntiAlias() ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  set_source(cr, paint.getColor());

  // Filled glyphs come from Cairo's glyph cache; outlines (halos) are
  // stroked from the glyph paths. Decoration bars run under each glyph's
  // advance.
  const bool fill = paint.getStyle() != SkPaint::kStroke_Style;
  const bool outline = paint.getStyle() != SkPaint::kFill_Style;
  if (fill) cairo_show_glyphs(cr, glyphs.data(), n);
  cairo_new_path(cr);
  if (outline) cairo_glyph_path(cr, glyphs.data(), n);
  for (int i = 0; i < n; ++i) {
    const std::size_t k = std::size_t(i);
    if (paint.isUnderlineText())
      cairo_rectangle(cr, pos[k].fX, pos[k].fY + underline_offset * size, widths[k], size * bar_thickness);
    if (paint.isStrikeThruText())
      cairo_rectangle(cr, pos[k].fX, pos[k].fY + strike_offset * size, widths[k], size * bar_thickness);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  if (fill) cairo_fill_preserve(cr);
  if (outline) {
    set_stroke(cr, paint, paint.getStrokeWidth() > 0 ? paint.getStrokeWidth() : 1);
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
  cairo_restore(cr);
  impl_->end();
}
