// The JSON the projection natives read and write below the Java layer: a
// composite geographic transformation read from its JSON array, and the
// summary object of one geographic transformation. Pure functions, any
// thread.
#pragma once

#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geometry {
class Composite_geographic_transformation;
class Geographic_transformation;
class Operator_factory;
}  // namespace Geometry

namespace Pelltide_java {

/// The composite geographic transformation of a JSON array of geographic
/// transformations, read by the factory's JSON import from the text's first
/// token; none for a JSON null. Another first value throws
/// std::invalid_argument, a text that does not parse Caller_json_refusal "The
/// transformation is not valid JSON: <the parser's message and position>"
/// (caller_json.h).
std::shared_ptr<Geometry::Composite_geographic_transformation> composite_transformation_from_json(
    Geometry::Operator_factory& factory, const std::string& json);

/// {"wkid":<old ID>[,"latestWkid":<latest ID, when above 0>],
///  "transformForward":<direction flag>,"wkt":"<text>"} with no spaces. The
/// text is a proper JSON string: quotes, backslashes and control characters
/// are escaped.
std::string transformation_summary_json(const Geometry::Geographic_transformation& transformation,
                                        bool direction_flag);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
