// SkMatrix: affine transformations in single precision, composed in double.
#include "platform/raster/sk_matrix.h"

#include <cmath>

#include "common/numeric_constants.h"

// The six values are two rows of three with an implied last row of 0 0 1, so identity has its ones
// at indices 0 and 4.
void SkMatrix::reset() { setAll(1, 0, 0, 0, 1, 0); }

bool SkMatrix::isIdentity() const {
  return m_[0] == 1 && m_[1] == 0 && m_[2] == 0 && m_[3] == 0 && m_[4] == 1 && m_[5] == 0;
}

void SkMatrix::setAll(SkScalar scale_x, SkScalar skew_x, SkScalar trans_x, SkScalar skew_y, SkScalar scale_y,
                      SkScalar trans_y) {
  m_[kMScaleX] = scale_x;
  m_[kMSkewX] = skew_x;
  m_[kMTransX] = trans_x;
  m_[kMSkewY] = skew_y;
  m_[kMScaleY] = scale_y;
  m_[kMTransY] = trans_y;
}

void SkMatrix::setTranslate(SkScalar dx, SkScalar dy) { setAll(1, 0, dx, 0, 1, dy); }
void SkMatrix::setScale(SkScalar sx, SkScalar sy) { setAll(sx, 0, 0, 0, sy, 0); }
// The translation keeps (px, py) fixed, from x' = sx·(x − px) + px. Scaling by 2 about x 10 gives
// translation −10, so 10 stays and 15 goes to 20.
void SkMatrix::setScale(SkScalar sx, SkScalar sy, SkScalar px, SkScalar py) {
  setAll(sx, 0, px - sx * px, 0, sy, py - sy * py);
}

void SkMatrix::setRotate(SkScalar degrees) {
  const double r = double(degrees) * Kaldo_pelltide::Common::radians_per_degree;
  const auto c = SkScalar(std::cos(r));
  const auto s = SkScalar(std::sin(r));
  setAll(c, -s, 0, s, c, 0);
}

// The four rotation terms must be set first, because the translation is the pivot minus its
// rotated self. A turn of 90 degrees about (10, 0) gives translation (10, −10), which brings the
// pivot back to itself.
void SkMatrix::setRotate(SkScalar degrees, SkScalar px, SkScalar py) {
  setRotate(degrees);
  m_[kMTransX] = px - m_[kMScaleX] * px - m_[kMSkewX] * py;
  m_[kMTransY] = py - m_[kMSkewY] * px - m_[kMScaleY] * py;
}

void SkMatrix::setConcat(const SkMatrix& a, const SkMatrix& b) {
  // All inputs are copied before setAll writes, so a or b may be this matrix, as preConcat and
  // postConcat need.
  const double a0 = a.m_[0], a1 = a.m_[1], a2 = a.m_[2], a3 = a.m_[3], a4 = a.m_[4], a5 = a.m_[5];
  const double b0 = b.m_[0], b1 = b.m_[1], b2 = b.m_[2], b3 = b.m_[3], b4 = b.m_[4], b5 = b.m_[5];
  setAll(SkScalar(a0 * b0 + a1 * b3), SkScalar(a0 * b1 + a1 * b4), SkScalar(a0 * b2 + a1 * b5 + a2),
         SkScalar(a3 * b0 + a4 * b3), SkScalar(a3 * b1 + a4 * b4), SkScalar(a3 * b2 + a4 * b5 + a5));
}

// On a matrix scaling by 2, preTranslate(5, 0) gives translation 10 since the shift is scaled too,
// while postTranslate(5, 0) gives 5.
void SkMatrix::preConcat(const SkMatrix& other) { setConcat(*this, other); }
void SkMatrix::postConcat(const SkMatrix& other) { setConcat(other, *this); }
void SkMatrix::preTranslate(SkScalar dx, SkScalar dy) { preConcat(MakeTrans(dx, dy)); }
void SkMatrix::preScale(SkScalar sx, SkScalar sy) { preConcat(MakeScale(sx, sy)); }
void SkMatrix::postTranslate(SkScalar dx, SkScalar dy) { postConcat(MakeTrans(dx, dy)); }
void SkMatrix::postScale(SkScalar sx, SkScalar sy) { postConcat(MakeScale(sx, sy)); }

void SkMatrix::preRotate(SkScalar degrees) {
  SkMatrix r;
  r.setRotate(degrees);
  preConcat(r);
}

void SkMatrix::postRotate(SkScalar degrees) {
  SkMatrix r;
  r.setRotate(degrees);
  postConcat(r);
}

bool SkMatrix::invert(SkMatrix* inverse) const {
  const double a = m_[0], b = m_[1], c = m_[2], d = m_[3], e = m_[4], f = m_[5];
  const double det = a * e - b * d;
  // The second test also stops a NaN or overflowed determinant.
  if (det == 0 || !std::isfinite(det)) return false;
  // A null inverse only asks whether the matrix can be inverted. Scale 2 with translation 10 on
  // both axes has det 4 and inverts to scale 0.5 with translation −5. The inputs are in locals, so
  // inverse may be this matrix.
  if (inverse) {
    const double k = 1.0 / det;
    inverse->setAll(SkScalar(e * k), SkScalar(-b * k), SkScalar((b * f - c * e) * k), SkScalar(-d * k),
                    SkScalar(a * k), SkScalar((c * d - a * f) * k));
  }
  return true;
}

void SkMatrix::mapXY(SkScalar x, SkScalar y, SkPoint* result) const {
  result->fX = m_[0] * x + m_[1] * y + m_[2];
  result->fY = m_[3] * x + m_[4] * y + m_[5];
}

void SkMatrix::mapPoints(SkPoint dst[], const SkPoint src[], int count) const {
  for (int i = 0; i < count; ++i) {
    // Copied so that dst and src may be the same array, which the two-argument overload relies on.
    const SkPoint p = src[i];
    mapXY(p.fX, p.fY, &dst[i]);
  }
}

void SkMatrix::mapRect(SkRect* dst, const SkRect& src) const {
  // All four corners are needed, as a rotation changes which ones are extreme: a quarter turn
  // takes (0, 0, 10, 20) to (−20, 0, 0, 10). dst is written last, so it may be src.
  SkPoint corners[4] = {{src.fLeft, src.fTop}, {src.fRight, src.fTop}, {src.fRight, src.fBottom},
                        {src.fLeft, src.fBottom}};
  mapPoints(corners, 4);
  SkRect r{corners[0].fX, corners[0].fY, corners[0].fX, corners[0].fY};
  for (const SkPoint& p : corners) {
    r.fLeft = std::fmin(r.fLeft, p.fX);
    r.fTop = std::fmin(r.fTop, p.fY);
    r.fRight = std::fmax(r.fRight, p.fX);
    r.fBottom = std::fmax(r.fBottom, p.fY);
  }
  *dst = r;
}

bool SkMatrix::operator==(const SkMatrix& o) const {
  for (int i = 0; i < 6; ++i)
    if (m_[i] != o.m_[i]) return false;
  return true;
}
