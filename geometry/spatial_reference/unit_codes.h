// The codes of the units the geometry code names itself: the metre (the unit
// of local and default systems), the radian and the degree. Constants only;
// any thread.
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {
namespace Unit_code {

constexpr int metre = 9001;
constexpr int radian = 9101;
constexpr int degree = 9102;

}  // namespace Unit_code
}  // namespace Geometry
}  // namespace Kaldo_pelltide
