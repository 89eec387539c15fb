// Test support: a street candidate whose record holds the street's name as
// field 0 and a polyline through the given vertices as its geometry.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geocoding/expressions/candidate.h"
#include "geometry/model/polyline.h"
#include "tests/geocoding/expressions/expression_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace Plugin_test {

inline std::shared_ptr<Candidate> street_candidate(const wchar_t* name, std::vector<std::pair<double, double>> xy,
                                                   double score = 1.0) {
  auto line = std::make_shared<Geometry::Polyline>();
  line->start_path(xy[0].first, xy[0].second);
  for (std::size_t i = 1; i < xy.size(); ++i) line->line_to(xy[i].first, xy[i].second);
  auto c = std::make_shared<Candidate>();
  c->set_record(
      std::make_shared<Expression_test::Test_record>(0, std::vector<std::pair<unsigned, std::wstring>>{{0, name}}, line));
  c->set_text(name);
  c->set_score(score);
  return c;
}

}  // namespace Plugin_test
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
