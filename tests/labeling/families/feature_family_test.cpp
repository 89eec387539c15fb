#include "labeling/families/feature_family.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "labeling/classes/label_class.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Geometry::Point_2D;
using Path = std::vector<Point_2D>;

// Label_class_ is neither copied nor moved: a class made in place.
struct Class_at : Label_class_ {
  explicit Class_at(Label_position position, double largest_scale = 0) {
    set_placement_position(position);
    set_scale_range(largest_scale, 0);
  }
};

// A family holding the given parts, as the engine hands them over.
Feature_family family_of(const std::vector<Path>& paths, const Label_class_& label_class) {
  Feature_family f;
  Feature_data_ record(label_class);
  for (const Path& p : paths) record.add_line(p);
  f.swap_geometry(record);
  return f;
}

// Parts as coordinate pairs, which compare and print.
using Xy = std::vector<std::vector<std::pair<double, double>>>;

Xy xy(const std::vector<Path>& paths) {
  Xy out;
  for (const Path& path : paths) {
    out.emplace_back();
    for (const Point_2D& p : path) out.back().emplace_back(p.x, p.y);
  }
  return out;
}

Xy paths_of(const Feature_family& f) {
  std::vector<Path> paths;
  for (const Points& p : f.parts) paths.push_back(p.points);
  return xy(paths);
}

TEST(Feature_family, swap_geometry_sets_the_kind) {
  const Class_at c(Line_above_along);
  struct Case {
    std::vector<Path> parts;
    std::int32_t kind;
  };
  const Case cases[] = {{{}, feature_none},
                        {{{}}, feature_none},
                        {{{{1, 1}}, {{2, 2}}}, feature_point},
                        {{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}, feature_polygon},
                        {{{{0, 0}, {1, 0}, {1, 1}}}, feature_line}};
  for (const Case& k : cases) {
    Feature_family f;
    f.unsimplified_parts.emplace_back(Point_2D(9, 9));
    f.normalized_scale = 3;
    Feature_data_ record(c);
    for (const Path& p : k.parts) record.add_line(p);
    EXPECT_EQ(f.swap_geometry(record), k.kind);
    EXPECT_EQ(f.kind, k.kind);
    EXPECT_EQ(f.num_geometries(), static_cast<int>(k.parts.size()));
    EXPECT_TRUE(f.unsimplified_parts.empty());
    EXPECT_EQ(f.normalized_scale, 0);
    EXPECT_TRUE(record.geometry().empty());  // it received the family's old (empty) parts
  }
}

TEST(Feature_family, joins_line_parts_end_to_end) {
  const Class_at line(Line_above_along);
  struct Case {
    std::vector<Path> parts;
    std::vector<Path> joined;
    const char* what;
  };
  const Case cases[] = {
      {{{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, {{2, 0}, {3, 1}}}, {{{0, 0}, {1, 0}, {2, 0}, {3, 1}}}, "end to start"},
      {{{{2, 0}, {3, 1}}, {{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}}, {{{0, 0}, {1, 0}, {2, 0}, {3, 1}}}, "any order"},
      {{{{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}}, {{{0, 1}, {0, 0}, {1, 0}}}, "starts meet"},
      {{{{0, 0}, {1, 0}}, {{2, 2}, {1, 0}}}, {{{0, 0}, {1, 0}, {2, 2}}}, "ends meet"},
      {{{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}}, {{{0, 0}, {1, 0}}}, "a repeat is dropped"},
      {{{{0, 0}, {1, 0}, {2, 1}}, {{2, 1}, {1, 0}, {0, 0}}},
       {{{0, 0}, {1, 0}, {2, 1}, {1, 0}, {0, 0}}},
       "a reversed copy runs back"},
      {{{{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{0, 0}, {-1, 0}}},
       {{{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{0, 0}, {-1, 0}}},
       "three meet: none joined"},
      {{{{0, 0}, {1, 0}}, {{5, 5}, {6, 5}}}, {{{0, 0}, {1, 0}}, {{5, 5}, {6, 5}}}, "apart"},
  };
  for (const Case& c : cases) {
    Feature_family f = family_of(c.parts, line);
    f.connect_geometries(line);
    EXPECT_EQ(paths_of(f), xy(c.joined)) << c.what;
  }
  // Only lines labelled along lines are joined.
  Feature_family f = family_of(cases[0].parts, line);
  f.connect_geometries(Class_at(Point_above_right));
  EXPECT_EQ(f.num_geometries(), 3);
}

TEST(Feature_family, normalizes_points_into_a_wrapping_world) {
  const Class_at c(Point_above_right);
  struct Case {
    double x, moved;
  };
  // Symbol width 0 at scale 1: the buffered radius is 1, so the east edge is x + 1.
  const Case cases[] = {{189, -360}, {179, -360}, {-181, 0}, {178.5, 0}, {-200, 360}, {909, -1080}};
  for (const Case& k : cases) {
    Feature_family f = family_of({{{k.x, 5}}}, c);
    f.normalize_geometry(1, 360);
    EXPECT_EQ(f.get_point(0).x, k.x + k.moved) << k.x;
    EXPECT_EQ(f.extent.xmin, k.x + k.moved - 1) << k.x;
    EXPECT_EQ(f.extent.ymax, 6) << k.x;
  }

  Feature_family f = family_of({{{189, 5}}}, c);
  f.width_pixels = 10;
  f.normalize_geometry(2, 0);  // no wrap: r = 10 * 2 / 2 + 2
  EXPECT_EQ(f.get_point(0).x, 189);
  EXPECT_EQ(f.extent.xmax, 201);
  f.normalize_geometry(2, 360);  // same scale: nothing
  EXPECT_EQ(f.get_point(0).x, 189);
  EXPECT_FALSE(f.does_wrap_around(360));
  f.set_point(0, {-179, 5});
  EXPECT_EQ(f.normalized_scale, 0);
  f.normalize_geometry(2, 360);
  EXPECT_TRUE(f.does_wrap_around(360));

  // Several parts move together by the east-most point.
  Feature_family line = family_of({{{100, 0}, {170, 0}}, {{175, 1}, {185, 1}}}, Class_at(Line_above_along));
  line.normalize_geometry(1, 360);
  EXPECT_EQ(paths_of(line), xy({{{-260, 0}, {-190, 0}}, {{-185, 1}, {-175, 1}}}));
  EXPECT_EQ(line.extent.xmin, -261);
  EXPECT_EQ(line.extent.xmax, -174);
}

TEST(Feature_family, view_and_own_symbol) {
  const Class_at c(Point_above_right);
  Map_renderer::Normalized_extent_2D view;
  view.first = Geometry::Envelope_2D(-180, -10, -170, 10);
  view.second = Geometry::Envelope_2D(170, -10, 180, 10);
  view.count = 2;
  struct Case {
    std::vector<Path> parts;
    double wrap;
    bool outside;
  };
  const Case cases[] = {{{{{175, 0}}}, 360, false},
                        {{{{-175, 0}}}, 360, false},
                        {{{{535, 0}}}, 360, false},
                        {{{{535, 0}}}, 0, true},
                        {{{{0, 0}}, {{-170, 10}}}, 360, false},
                        {{{{0, 0}}}, 360, true},
                        {{{{175, 11}}}, 360, true}};
  for (const Case& k : cases) EXPECT_EQ(family_of(k.parts, c).is_outside_extent(view, k.wrap), k.outside);
  Feature_family line = family_of({{{0, 0}, {1, 1}}}, Class_at(Line_above_along));
  EXPECT_FALSE(line.is_outside_extent(view, 360));

  // A symbol 4 pixels wide blocks a circle of 3 across at scale 1.
  Feature_family point = family_of({{{10, 10}}, {{40, 10}}}, c);
  point.width_pixels = 4;
  point.normalize_geometry(1, 0);
  auto box = [](double x0, double y0, double x1, double y1) {
    Footprint fp;
    fp.rect.assign({x0, y0}, {x1, y0}, y1 - y0);
    fp.bounds = fp.rect.bnds();
    return fp;
  };
  EXPECT_TRUE(point.overlaps(box(11, 9, 20, 11), 1, 0));
  EXPECT_FALSE(point.overlaps(box(13, 9, 20, 11), 1, 0));  // touches the circle
  EXPECT_TRUE(point.overlaps(box(38, 9, 39, 11), 1, 0));
  EXPECT_FALSE(point.overlaps(box(38, 9, 39, 11), 1, 0, 0));
  EXPECT_TRUE(point.overlaps(box(38, 9, 39, 11), 1, 0, 1));
  EXPECT_FALSE(point.overlaps(box(100, 9, 120, 11), 1, 0));  // outside the extent
}

TEST(Feature_family, label_families_and_graphic_classes) {
  const Class_at graphic(Line_above_along);
  const Class_at points(Point_center_center);
  Feature_family f = family_of({{{0, 0}, {1, 0}}, {{5, 5}, {6, 5}}}, graphic);
  EXPECT_FALSE(f.has_label_family(graphic));
  EXPECT_FALSE(static_cast<const Feature_family&>(f).get_label_family(graphic));

  auto family = f.get_or_create_label_family(graphic);
  ASSERT_TRUE(family);
  EXPECT_EQ(family->labels.size(), 2u);
  EXPECT_EQ(f.graphic_class_families, 1);
  EXPECT_EQ(f.get_or_create_label_family(graphic), family);
  EXPECT_EQ(f.graphic_class_families, 1);
  EXPECT_TRUE(f.has_label_family(graphic));
  EXPECT_EQ(f.get_or_create_label_family(points)->labels.size(), 2u);
  EXPECT_EQ(f.kind, feature_point);  // the kind of the latest class's position
  EXPECT_EQ(f.graphic_class_families, 2);

  family->labels[0].graphic_id = 7;
  std::vector<std::string> calls;
  EXPECT_TRUE(f.remove_labels(
      graphic, [&](Label_family& lf) { calls.push_back(lf.label_class == &graphic ? "family" : "?"); },
      [&](int id) { calls.push_back(std::to_string(id)); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"family", "7", "-1"}));
  EXPECT_EQ(f.graphic_class_families, 1);
  EXPECT_FALSE(f.has_label_family(graphic));
  EXPECT_FALSE(f.remove_labels(graphic, nullptr, nullptr));
  EXPECT_THROW(f.remove_labels(points, nullptr, nullptr), std::bad_function_call);
}

TEST(Feature_family, simplifies_lines_from_their_unsimplified_parts) {
  // A vertex 1.1 off its chord; the label is 16 high, so at a largest
  // scale of 2 the tolerance is 16 * 0.5 / 8 = 1, and 1.6 at 1.25.
  const Path zigzag = {{0, 0}, {20, 1.1}, {40, 0}};
  const Class_at fine(Line_above_along, 2);
  const Class_at coarse(Line_above_along, 1.25);

  Feature_family f = family_of({zigzag}, fine);
  f.simplify_coords();  // no label family yet: only the copy
  EXPECT_EQ(f.unsimplified_parts.size(), 1u);
  EXPECT_EQ(f.parts[0].points.size(), 3u);

  f.get_or_create_label_family(fine)->box_size = Point_2D(40, 16);
  f.simplify_coords();
  EXPECT_EQ(f.parts[0].points.size(), 3u);  // 1.1 > 1: kept
  f.get_or_create_label_family(coarse)->box_size = Point_2D(40, 16);
  f.simplify_coords();  // the smaller largest scale decides: tolerance 1.6
  EXPECT_EQ(paths_of(f), xy({{{0, 0}, {40, 0}}}));
  f.remove_labels(coarse, [](Label_family&) {}, [](int) {});
  f.simplify_coords();  // from the unsimplified copy again
  EXPECT_EQ(f.parts[0].points.size(), 3u);

  // Points and polygons stay as they are.
  const Class_at polygon(Polygon_always_horizontal, 1);
  Feature_family ring = family_of({{{0, 0}, {10, 0}, {10, 1}, {5, 1.01}, {0, 1}, {0, 0}}}, polygon);
  ring.get_or_create_label_family(polygon)->box_size = Point_2D(40, 1000);
  ring.simplify_coords();
  EXPECT_EQ(ring.parts[0].points.size(), 6u);
  EXPECT_TRUE(ring.unsimplified_parts.empty());
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
