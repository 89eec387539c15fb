// SkCanvas: draws paths, shapes, bitmaps and text into a 32-bit bitmap
// through a matrix and a clip, with Cairo doing the rasterising. The canvas
// shares the bitmap's pixels: what it draws is in the bitmap when the call
// returns. One thread at a time per canvas; the bitmap must outlive it.
// A bitmap that is not 32-bit ARGB or has no pixels makes every draw a no-op.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/raster/sk_bitmap.h"
#include "platform/raster/sk_matrix.h"
#include "platform/raster/sk_paint.h"
#include "platform/raster/sk_path.h"
#include "platform/raster/sk_types.h"

class SkCanvas {
 public:
  // How a clip combines with the current one; only intersection is kept
  // (every other operation is refused and leaves the clip as it was).
  enum ClipOp { kIntersect_Op = 0 };

  explicit SkCanvas(const SkBitmap& bitmap);
  ~SkCanvas();
  SkCanvas(const SkCanvas&) = delete;
  SkCanvas& operator=(const SkCanvas&) = delete;

  // Matrix and clip: save() pushes both, restore() pops them (never the first).
  int save();
  void restore();
  int getSaveCount() const { return int(states_.size()); }
  void restoreToCount(int count);
  bool translate(SkScalar dx, SkScalar dy);
  bool scale(SkScalar sx, SkScalar sy);
  bool rotate(SkScalar degrees);
  bool concat(const SkMatrix& matrix);
  void setMatrix(const SkMatrix& matrix);
  void resetMatrix() { setMatrix(SkMatrix()); }
  const SkMatrix& getTotalMatrix() const { return states_.back().matrix; }

  // Intersects the clip with the shape (in local coordinates, through the
  // matrix), anti-aliased at its edges when doAntiAlias is set. Returns
  // whether the clip still holds pixels.
  bool clipRect(const SkRect& rect, ClipOp op = kIntersect_Op, bool doAntiAlias = false);
  bool clipPath(const SkPath& path, ClipOp op = kIntersect_Op, bool doAntiAlias = false);
  // The clip's device bounds (empty when nothing can be drawn).
  SkIRect getDeviceClipBounds() const { return states_.back().clip; }

  // Fills the clip with the colour, replacing the pixels (clear) or
  // blending over them (drawColor, drawPaint with the paint's colour).
  void clear(SkColor color);
  void drawColor(SkColor color);
  void drawPaint(const SkPaint& paint);

  // Shapes, filled, stroked or both as the paint's style says. A stroke
  // width of 0 draws a one-pixel hairline whatever the matrix.
  void drawPath(const SkPath& path, const SkPaint& paint);
  void drawRect(const SkRect& rect, const SkPaint& paint);
  void drawOval(const SkRect& oval, const SkPaint& paint);
  void drawCircle(SkScalar cx, SkScalar cy, SkScalar radius, const SkPaint& paint);
  void drawLine(SkScalar x0, SkScalar y0, SkScalar x1, SkScalar y1, const SkPaint& paint);

  // Bitmaps (32-bit, 565 or, as a mask in the paint's colour, A8), source
  // over, with the paint's alpha and filtering (nearest without a paint or
  // without filtering; bilinear with it). drawBitmap puts the top-left
  // corner at (left, top); drawBitmapMatrix maps bitmap pixels through the
  // matrix; drawBitmapRectToRect maps the src rectangle of the bitmap (the
  // whole bitmap for null) onto dst.
  void drawBitmap(const SkBitmap& bitmap, SkScalar left, SkScalar top, const SkPaint* paint = nullptr);
  void drawBitmapMatrix(const SkBitmap& bitmap, const SkMatrix& matrix, const SkPaint* paint = nullptr);
  void drawBitmapRectToRect(const SkBitmap& bitmap, const SkRect* src, const SkRect& dst,
                            const SkPaint* paint = nullptr);
  void drawBitmapRect(const SkBitmap& bitmap, const SkIRect* src, const SkRect& dst, const SkPaint* paint = nullptr);

  // Text in the paint's encoding, typeface, size and alignment, its baseline
  // at y; fill style fills the glyphs, stroke style outlines them (halos),
  // and underline and strike-through add bars.
  void drawText(const void* text, std::size_t byteLength, SkScalar x, SkScalar y, const SkPaint& paint);
  // Each glyph at its own position (baseline points).
  void drawPosText(const void* text, std::size_t byteLength, const SkPoint pos[], const SkPaint& paint);

 private:
  struct Impl;
  struct State {
    SkMatrix matrix;
    SkIRect clip;  // device bounds of the clip
  };

  std::vector<State> states_;  // never empty
  std::unique_ptr<Impl> impl_;
};
