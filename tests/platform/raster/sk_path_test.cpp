// SkPath and its iterator: contours, the lines the iterator adds to close
// them, degenerate segments, ovals and bounds.
#include "platform/raster/sk_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The verbs the iterator gives, one letter each (M L Q C Z; l for a line it
// added to close a contour), with each verb's end point.
std::string walk(const SkPath& path, bool force_close, bool consume = true) {
  std::string out;
  SkPath::Iter iter(path, force_close);
  SkPoint pts[4];
  for (SkPath::Verb v; (v = iter.next(pts, consume)) != SkPath::kDone_Verb;) {
    switch (v) {
      case SkPath::kMove_Verb: out += "M" + std::to_string(int(pts[0].fX)) + "," + std::to_string(int(pts[0].fY)); break;
      case SkPath::kLine_Verb:
        out += std::string(iter.isCloseLine() ? "l" : "L") + std::to_string(int(pts[1].fX)) + "," +
               std::to_string(int(pts[1].fY));
        break;
      case SkPath::kQuad_Verb: out += "Q" + std::to_string(int(pts[2].fX)); break;
      case SkPath::kCubic_Verb: out += "C" + std::to_string(int(pts[3].fX)); break;
      case SkPath::kClose_Verb: out += "Z"; break;
      default: break;
    }
    out += " ";
  }
  return out;
}

TEST(SkPath_Iter, verbs_close_lines_and_degenerates) {
  SkPath triangle;
  triangle.moveTo(0, 0);
  triangle.lineTo(4, 0);
  triangle.lineTo(4, 3);
  triangle.close();
  SkPath open = triangle;
  open.rewind();
  open.moveTo(1, 1);
  open.lineTo(2, 1);
  SkPath degenerate;
  degenerate.moveTo(7, 7);  // a lone move, then a zero-length line
  degenerate.moveTo(1, 1);
  degenerate.lineTo(1, 1);
  degenerate.lineTo(3, 1);
  SkPath curves;
  curves.moveTo(0, 0);
  curves.quadTo(1, 1, 2, 0);
  curves.cubicTo(3, 1, 4, 1, 5, 0);

  struct Case {
    const SkPath* path;
    bool force_close;
    bool consume;
    const char* verbs;
  };
  const Case cases[] = {
      {&triangle, false, true, "M0,0 L4,0 L4,3 l0,0 Z "},
      {&open, false, true, "M1,1 L2,1 "},
      {&open, true, true, "M1,1 L2,1 l1,1 Z "},
      {&degenerate, false, true, "M1,1 L3,1 "},
      {&degenerate, false, false, "M7,7 M1,1 L1,1 L3,1 "},
      {&curves, false, true, "M0,0 Q2 C5 "},
  };
  for (const Case& c : cases) EXPECT_EQ(walk(*c.path, c.force_close, c.consume), c.verbs) << c.verbs;
}

TEST(SkPath, line_after_close_starts_at_the_contour_start) {
  SkPath p;
  p.moveTo(2, 2);
  p.lineTo(5, 2);
  p.close();
  p.lineTo(2, 9);
  EXPECT_EQ(walk(p, false), "M2,2 L5,2 l2,2 Z M2,2 L2,9 ");
  EXPECT_EQ(p.countPoints(), 4);
}

TEST(SkPath, oval_bounds_direction_and_emptiness) {
  SkPath p;
  EXPECT_TRUE(p.isEmpty());
  EXPECT_TRUE(p.getBounds().isEmpty());
  p.addOval(SkRect::MakeLTRB(0, 0, 10, 20), SkPath::kCCW_Direction);
  EXPECT_FALSE(p.isEmpty());
  const SkRect b = p.getBounds();
  EXPECT_EQ(b.fLeft, 0);
  EXPECT_EQ(b.fBottom, 20);
  // Counter-clockwise on a y-down device: from the right end up to the top.
  EXPECT_EQ(p.getPoint(0), (SkPoint{10, 10}));
  EXPECT_EQ(p.getPoint(3), (SkPoint{5, 0}));
  SkPath cw;
  cw.addOval(SkRect::MakeLTRB(0, 0, 10, 20));
  EXPECT_EQ(cw.getPoint(3), (SkPoint{5, 20}));
  p.rewind();
  EXPECT_TRUE(p.isEmpty());
}

}  // namespace
