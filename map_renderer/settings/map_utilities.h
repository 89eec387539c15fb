// Free functions the renderer's parts share: whether two spatial references
// describe the same coordinate system, splitting of envelopes and geometries
// at the wrap-around boundary, and a field finder over the JSON pull parser.
// Stateless; callable from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "map_renderer/values/normalized_extent_2d.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
}
namespace Geometry {
class Geometry;
class Spatial_reference;
}  // namespace Geometry
namespace Map_renderer {

class Display_properties;

// The Web Mercator well-known IDs, all one coordinate system to the renderer
// (the geometry library makes no reference of 102113: this rule alone covers it).
constexpr int web_mercator_ids[] = {3785, 3857, 102100, 102113};

// True when a and b are the same object or equal; when both have an ID
// (> 0), when the IDs are equal or both are Web Mercator IDs; never when only
// one has an ID; when neither has one, when their texts are equal ignoring
// case. False when either is null.
bool are_spatial_references_equivalent(const std::shared_ptr<Geometry::Spatial_reference>& a,
                                       const std::shared_ptr<Geometry::Spatial_reference>& b);

// Whether a and b are equal with each character upper-cased in the global locale.
bool equal_ignoring_case(const std::string& a, const std::string& b);

// True for a null pointer, otherwise the geometry's is_empty.
bool is_null_or_empty(const std::shared_ptr<Geometry::Geometry>& geometry);

// x moved by whole world widths into the central world [−W/2, W/2] (as the
// wrap-around display draws it); x itself for W ≤ 0.
double fold_into_central_world(double x, double world_width);

// The envelope moved along x into the central world [−W/2, W/2] and split at
// its edges: one or two envelopes (the part beyond the right edge first, moved
// to the left side). W ≤ 0 or an empty envelope give the envelope alone.
std::vector<Geometry::Envelope_2D> normalize_envelope(const Geometry::Envelope_2D& envelope, double world_width);

// The display's north-aligned visible bounds, ordered, split by
// normalize_envelope when the display wraps around.
Normalized_extent_2D normalized_view_extent(const Display_properties& display);
// Whether two extents name the same area: the counts, the first envelopes,
// and the second ones when the count is 2 (empty envelopes are equal).
bool same_extent(const Normalized_extent_2D& a, const Normalized_extent_2D& b);
// Clips p-q to the extent's first envelope (moving p and q onto the clipped
// part), else to its second; false when no part of the segment is in view.
bool in_view(const Normalized_extent_2D& extent, Geometry::Point_2D& p, Geometry::Point_2D& q);

// Appends to out the geometry itself when its envelope, grown by the signed
// margins of margin (used when margin has a positive width and height), meets
// visible, and for every other world copy it reaches (W > 0) a clone moved
// into the central world where that meets visible. Returns !out.empty().
bool normalize_geometry(std::vector<std::shared_ptr<Geometry::Geometry>>& out,
                        const std::shared_ptr<Geometry::Geometry>& geometry, double world_width,
                        const Geometry::Envelope_2D& visible, const Geometry::Envelope_2D& margin);

// Moves the parser to the field named name (byte for byte) among the fields of
// the current object, searched in order from the current field (or from the
// next token when the current one is not a field name). True with the parser
// on that field name; false when the object ends first. Nested objects are
// skipped, not searched.
bool skip_json(Common::JSON_parser& parser, const std::string& name);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
