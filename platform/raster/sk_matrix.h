// SkMatrix: an affine 2D transformation (the raster layer draws no
// perspective). A plain value; any thread.
#pragma once

#include "platform/raster/sk_types.h"

// Maps (x, y) to (scaleX·x + skewX·y + transX, skewY·x + scaleY·y + transY).
// "pre" operations apply the new transformation before this one (to the
// points first), "post" operations after it.
class SkMatrix {
 public:
  enum { kMScaleX = 0, kMSkewX = 1, kMTransX = 2, kMSkewY = 3, kMScaleY = 4, kMTransY = 5 };

  SkMatrix() { reset(); }

  static SkMatrix MakeScale(SkScalar sx, SkScalar sy) { SkMatrix m; m.setScale(sx, sy); return m; }
  static SkMatrix MakeTrans(SkScalar dx, SkScalar dy) { SkMatrix m; m.setTranslate(dx, dy); return m; }

  void reset();
  void setIdentity() { reset(); }
  bool isIdentity() const;
  // True when the matrix only scales and translates.
  bool isScaleTranslate() const { return m_[kMSkewX] == 0 && m_[kMSkewY] == 0; }

  void setTranslate(SkScalar dx, SkScalar dy);
  void setScale(SkScalar sx, SkScalar sy);
  void setScale(SkScalar sx, SkScalar sy, SkScalar px, SkScalar py);
  // Rotation by degrees, clockwise on a y-down device.
  void setRotate(SkScalar degrees);
  void setRotate(SkScalar degrees, SkScalar px, SkScalar py);
  void setAll(SkScalar scale_x, SkScalar skew_x, SkScalar trans_x, SkScalar skew_y, SkScalar scale_y,
              SkScalar trans_y);
  // this = a · b (b applied first).
  void setConcat(const SkMatrix& a, const SkMatrix& b);

  void preTranslate(SkScalar dx, SkScalar dy);
  void preScale(SkScalar sx, SkScalar sy);
  void preRotate(SkScalar degrees);
  void preConcat(const SkMatrix& other);
  void postTranslate(SkScalar dx, SkScalar dy);
  void postScale(SkScalar sx, SkScalar sy);
  void postRotate(SkScalar degrees);
  void postConcat(const SkMatrix& other);

  // False (inverse untouched) when the matrix is singular.
  bool invert(SkMatrix* inverse) const;

  void mapXY(SkScalar x, SkScalar y, SkPoint* result) const;
  void mapPoints(SkPoint dst[], const SkPoint src[], int count) const;
  void mapPoints(SkPoint pts[], int count) const { mapPoints(pts, pts, count); }
  // The bounds of the mapped corners of src.
  void mapRect(SkRect* dst, const SkRect& src) const;

  SkScalar get(int index) const { return m_[index]; }
  void set(int index, SkScalar value) { m_[index] = value; }
  SkScalar getScaleX() const { return m_[kMScaleX]; }
  SkScalar getScaleY() const { return m_[kMScaleY]; }
  SkScalar getSkewX() const { return m_[kMSkewX]; }
  SkScalar getSkewY() const { return m_[kMSkewY]; }
  SkScalar getTranslateX() const { return m_[kMTransX]; }
  SkScalar getTranslateY() const { return m_[kMTransY]; }
  SkScalar operator[](int index) const { return m_[index]; }

  bool operator==(const SkMatrix& o) const;
  bool operator!=(const SkMatrix& o) const { return !(*this == o); }

 private:
  SkScalar m_[6];
};
