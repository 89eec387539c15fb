// Ruvalo::Landmarks_item_recognizer, Guidance_landmarks_recognizer and
// Passage_landmarks_recognizer.
#include "routing/directions/recognition/landmarks_item_recognizers.h"

#include <cmath>

#include "geometry/model/multi_path.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/sub_curve/operator_sub_curve.h"
#include "geometry/storage/math_utils.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/language/directions_configuration.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Landmark_position_ = Recognition_result::Landmark_position;
using Extra_ = Recognition_result::Extra_data_type;
using Instruction_type_ = Directions_configuration::Instruction_type;

// A negative key means the evaluator is absent, which is how the callers here test the result.
int landmarks_key_(const Recognition_data& data, std::string_view name) { return data.find_key(name); }

// The result stores its instruction type as a plain int, so the enum is cast for the comparison.
bool landmarks_instruction_is_(const Recognition_result& result, Instruction_type_ type) {
  return result.instruction_type == static_cast<int>(type);
}

// The segment's geometry must be set, since it is dereferenced unchecked. Being a cast to a
// reference, it throws std::bad_cast for a geometry without a vertex list instead of giving null.
const Geometry::Multi_vertex_geometry& landmarks_vertices_(const Route_segment& segment) {
  return dynamic_cast<const Geometry::Multi_vertex_geometry&>(*segment.geometry);
}

}  // namespace

// --- the base

Landmarks_item_recognizer::Landmarks_item_recognizer(std::string id_text, Landmarks_context context,
                                                     std::string string_id)
    : id_text_(std::move(id_text)),
      recognizer_id_(recognition_id_hash(id_text_)),
      context_(std::move(context)),
      string_id_(std::move(string_id)) {}

Landmarks_item_recognizer::~Landmarks_item_recognizer() = default;

// Must run before any recognize call: the read methods dereference data_ and the searches use
// browser_. Only a pointer to the data is kept, so the data has to outlive the run up to
// stop_recognition.
void Landmarks_item_recognizer::start_recognition(const Recognition_data& data) {
  data_ = &data;
  level_key_ = landmarks_key_(data, Recognition_data::s_level_evaluator);
  browser_ = std::make_unique<Landmark_browser>(context_);
}

void Landmarks_item_recognizer::stop_recognition() {
  data_ = nullptr;
  level_key_ = Recognition_data::s_invalid_key_index;
  browser_.reset();
}

// Start and end are the same position, so the landmark is a point on the route. Its event
// instruction type makes both recognizers pass over it if it turns up among the maneuvers. The
// source, object id and recognizer type written here are what Landmarks_conflicts_resolver later
// reads to find repeats and rank them.
std::unique_ptr<Recognition_result> Landmarks_item_recognizer::make_landmark_(
    const Position& position, const Landmark_location& location, Recognition_result::Landmark_position side,
    Recognition_result::Recognizer_type type) const {
  auto result = std::make_unique<Recognition_result>(id_text_, Recognition_result::Result_type::event);
  result->set_position(position, position);
  result->instruction_type = static_cast<int>(Instruction_type_::event);
  result->string_id = string_id_;
  result->set_extra(Extra_::landmark_position, static_cast<int>(side));
  result->set_extra(Extra_::landmark_object_id, location.object_id);
  result->set_extra(Extra_::landmark_source, context_.feature_class_name);
  result->set_extra(Extra_::landmark_name, location.label);
  result->set_extra(Extra_::recognizer_type, static_cast<int>(type));
  return result;
}

// Callers check level_key_ >= 0 first; the key is used here without a test.
int Landmarks_item_recognizer::read_level_(int record) const {
  int level = -1;
  data_->get_evaluator(level_key_).get_edge_info(record, level);
  return level;
}

// Gives -1 when the style has no edge id evaluator. Callers take a negative id as "not an edge"
// and skip the record, so without that evaluator neither recognizer finds anything.
long long Landmarks_item_recognizer::read_edge_id_(int record) const {
  long long eid = -1;
  const int key = landmarks_key_(*data_, Recognition_data::s_eid_evaluator);
  if (key >= 0) data_->get_evaluator(key).get_edge_info(record, eid);
  return eid;
}

std::shared_ptr<Geometry::Polyline> Landmarks_item_recognizer::read_shape_(int record) const {
  std::shared_ptr<Geometry::Polyline> shape;
  const int key = landmarks_key_(*data_, Recognition_data::s_shape_evaluator);
  if (key >= 0) data_->get_evaluator(key).get_edge_info(record, shape);
  return shape;
}

// --- guidance

Guidance_landmarks_recognizer::Guidance_landmarks_recognizer(Landmarks_context context, std::string string_id)
    : Landmarks_item_recognizer(s_id_text, std::move(context), std::move(string_id)) {}

Guidance_landmarks_recognizer::~Guidance_landmarks_recognizer() = default;

// The base goes first, as it stores the data that the azimuth key belongs to. The key is valid for
// this data only and is looked up again on each run.
void Guidance_landmarks_recognizer::start_recognition(const Recognition_data& data) {
  Landmarks_item_recognizer::start_recognition(data);
  from_azimuth_key_ = landmarks_key_(data, Recognition_data::s_from_azimuth_evaluator);
}

void Guidance_landmarks_recognizer::stop_recognition() {
  Landmarks_item_recognizer::stop_recognition();
  from_azimuth_key_ = Recognition_data::s_invalid_key_index;
}

// The angle is how far the landmark lies counter-clockwise from the direction of arrival, cut into
// four quadrants. Arriving at 10 with the landmark at 350 gives 20, near left; arriving at 90 with
// the landmark at 200 gives -110, so 250, far right. A boundary belongs to the next quadrant:
// exactly 90 is far left, exactly 180 far right.
Recognition_result::Landmark_position Guidance_landmarks_recognizer::corner_position(double from_azimuth,
                                                                                     double landmark_azimuth) {
  const double angle = Geometry::Angle_utils::convert_to_360_range(from_azimuth - landmark_azimuth);
  // NaN fails every comparison below and would otherwise fall through to near right.
  if (std::isnan(angle)) return Landmark_position_::none;
  if (angle < 90.0) return Landmark_position_::near_corner_left;
  if (angle < 180.0) return Landmark_position_::far_corner_left;
  if (angle < 270.0) return Landmark_position_::far_corner_right;
  return Landmark_position_::near_corner_right;
}

bool Guidance_landmarks_recognizer::recognize(const Results& maneuvers, Results& landmarks) {
  using Type = Recognition_result::Recognizer_type;
  // Several sources (or network sources) search the same group: each adds
  // its finds, and the conflicts resolver drops the repeats.
  bool found = false;
  for (const std::unique_ptr<Recognition_result>& maneuver : maneuvers) {
    // Events, among them landmarks made by make_landmark_, are not maneuvers and get no landmark
    // of their own.
    if (landmarks_instruction_is_(*maneuver, Instruction_type_::event)) continue;
    int type = 0;
    maneuver->get_extra(Extra_::recognizer_type, type);
    if (type != static_cast<int>(Type::rule_based) && type != static_cast<int>(Type::sequence) &&
        type != static_cast<int>(Type::u_turn) && type != static_cast<int>(Type::turning_arc)) {
      continue;
    }
    std::unique_ptr<Recognition_result> landmark = recognize_landmark_(maneuver->start);
    if (!landmark) continue;
    landmarks.push_back(std::move(landmark));
    found = true;
  }
  return found;
}

// Searches around the first vertex of the record's shape, yet reports the landmark at the
// maneuver's own position, so it sits exactly where the maneuver starts. Null means no landmark:
// the record is no edge, has no usable shape, or the search came back empty.
std::unique_ptr<Recognition_result> Guidance_landmarks_recognizer::recognize_landmark_(const Position& position) const {
  const int record = position.record;
  if (read_edge_id_(record) < 0) return nullptr;
  const std::shared_ptr<Geometry::Polyline> shape = read_shape_(record);
  if (!shape || shape->get_point_count() == 0) return nullptr;
  const Geometry::Point_2D maneuver_point = shape->get_xy(0);
  // Without a level evaluator the level stays -1; match_levels_ is then false too, so the search
  // does not compare it.
  const int level = level_key_ >= 0 ? read_level_(record) : -1;
  const Route_segment segment(record, std::make_shared<Geometry::Point>(maneuver_point), level, 0.0, 0.0);
  Landmark_location nearest;
  if (!search_landmark_(segment, nearest)) return nullptr;
  // With no azimuth evaluator the arrival counts as 0 degrees, so the corner follows from the
  // landmark's azimuth alone: 30 gives -30, so 330, near right.
  double from_azimuth = 0.0;
  if (from_azimuth_key_ >= 0) data_->get_evaluator(from_azimuth_key_).get_edge_info(record, from_azimuth);
  return make_landmark_(position, nearest, corner_position(from_azimuth, nearest.azimuth),
                        Recognition_result::Recognizer_type::guidance_landmarks);
}

// Goes through all finds of the browser and keeps the smallest distance; of equally near ones the
// first stays. `nearest` is written only on a find, so callers may read it only after true.
bool Guidance_landmarks_recognizer::search_landmark_(const Route_segment& segment, Landmark_location& nearest) const {
  browser_->search({segment}, match_levels_());
  bool found = false;
  Landmark_location location;
  while (browser_->go_next(location)) {
    // A later landmark wins only when strictly nearer.
    if (!found || location.distance < nearest.distance) {
      nearest = location;
      found = true;
    }
  }
  return found;
}

// --- passage: the pieces of the stretch

Passage_landmarks_recognizer::Route_segments_builder::Route_segments_builder()
    : sub_curve_(Geometry::Operator_sub_curve::local()) {}

Passage_landmarks_recognizer::Route_segments_builder::~Route_segments_builder() = default;

std::vector<Route_segment> Passage_landmarks_recognizer::Route_segments_builder::get_route_segments(
    const Passage_landmarks_recognizer& owner, const Position& first, const Position& last) {
  // The builder is reused for every group, and an exception in an earlier call can have left
  // pieces behind.
  segments_.clear();
  convert_route_item_(owner, first, last);
  std::vector<Route_segment> segments;
  // The swap hands the pieces over without copying them and leaves the member empty for the next
  // call.
  segments.swap(segments_);
  return segments;
}

// Splits the stretch into one piece per record: the first from its start fraction to 1, those
// between whole, the last from 0 to its end fraction. From (3, 0.4) to (5, 0.2) this gives record
// 3 from 0.4 to 1, record 4 from 0 to 1 and record 5 from 0 to 0.2.
void Passage_landmarks_recognizer::Route_segments_builder::convert_route_item_(
    const Passage_landmarks_recognizer& owner, const Position& first, const Position& last) {
  Position end = last;
  // A stretch ending at the start of a record ends at the end of the one
  // before.
  if (end.record >= 1 && end.fraction == 0.0) {
    if (first.record == end.record) {
      convert_single_road_(owner, end.record, first.fraction, 0.0);
      return;
    }
    end = Position(end.record - 1, 1.0);
  }
  if (end.record == first.record) {
    convert_single_road_(owner, first.record, first.fraction, end.fraction);
    return;
  }
  convert_single_road_(owner, first.record, first.fraction, 1.0);
  for (int record = first.record + 1; record < end.record; ++record) convert_single_road_(owner, record, 0.0, 1.0);
  convert_single_road_(owner, end.record, 0.0, end.fraction);
}

// Records that are no edge or have no shape add no piece, so the list can have gaps or be empty.
// The level is left at -1 for recognize to fill in.
void Passage_landmarks_recognizer::Route_segments_builder::convert_single_road_(
    const Passage_landmarks_recognizer& owner, int record, double from, double to) {
  if (owner.read_edge_id_(record) < 0) return;
  std::shared_ptr<Geometry::Multi_path> shape = owner.read_shape_(record);
  if (!shape) return;
  // Whole records keep their shape uncut. The exact comparison works because callers pass the
  // literals 0.0 and 1.0 for whole records.
  if (!(from == 0.0 && to == 1.0)) shape = sub_curve_->get_sub_curve(shape, from, to, true);
  if (!shape || shape->is_empty()) return;
  // The fractions are stored with the piece because get_pos_on_route_ needs them to turn a place
  // on the cut piece back into a fraction of the whole record.
  segments_.emplace_back(record, shape, -1, from, to);
}

// --- passage: the search

Passage_landmarks_recognizer::Passage_landmarks_recognizer(Landmarks_context context, std::string string_id)
    : Landmarks_item_recognizer(s_id_text, std::move(context), std::move(string_id)) {}

Passage_landmarks_recognizer::~Passage_landmarks_recognizer() = default;

// Takes the minimum and maximum over all results, so the group need not be in route order. `any`
// makes the first accepted maneuver set both ends, so the default positions are never compared.
bool Passage_landmarks_recognizer::get_item_positions_(const Results& maneuvers, Position& first, Position& last) {
  bool any = false;
  for (const std::unique_ptr<Recognition_result>& result : maneuvers) {
    if (landmarks_instruction_is_(*result, Instruction_type_::header) ||
        landmarks_instruction_is_(*result, Instruction_type_::footer) ||
        landmarks_instruction_is_(*result, Instruction_type_::event)) {
      continue;
    }
    if (!any || result->start < first) first = result->start;
    if (!any || result->end > last) last = result->end;
    any = true;
  }
  return any;
}

bool Passage_landmarks_recognizer::recognize(const Results& maneuvers, Results& landmarks) {
  if (maneuvers.empty()) return false;
  Position first;
  Position last;
  if (!get_item_positions_(maneuvers, first, last)) return false;
  std::vector<Route_segment> segments = builder_.get_route_segments(*this, first, last);
  if (level_key_ >= 0) {
    // The builder leaves levels at -1, so they have to be set before the search, which may compare
    // them with the source's level field.
    for (Route_segment& segment : segments) segment.level = read_level_(segment.record);
  }
  // search_nearest_landmarks_ takes the front and back of the list, which must not be empty.
  if (segments.empty()) return false;
  search_nearest_landmarks_(segments, landmarks);
  return !landmarks.empty();
}

// Searches all pieces in one query, then drops finds at the ends of the stretch and those without
// a side. Unlike the guidance search it keeps every remaining landmark, not just the nearest.
bool Passage_landmarks_recognizer::search_nearest_landmarks_(const std::vector<Route_segment>& segments,
                                                             Results& landmarks) const {
  browser_->search(segments, match_levels_());
  const Geometry::Multi_vertex_geometry& first_piece = landmarks_vertices_(segments.front());
  const Geometry::Multi_vertex_geometry& last_piece = landmarks_vertices_(segments.back());
  const Geometry::Point_2D first_point = first_piece.get_xy(0);
  const Geometry::Point_2D last_point = last_piece.get_xy(last_piece.get_point_count() - 1);
  // Compared exactly, without tolerance: only a nearest point with the very coordinates of an end
  // vertex counts as an end.
  const auto same = [](const Geometry::Point_2D& a, const Geometry::Point_2D& b) { return a.x == b.x && a.y == b.y; };
  bool found = false;
  Landmark_location location;
  while (browser_->go_next(location)) {
    // A landmark at either end of the stretch belongs to its maneuvers.
    if (same(location.nearest_point, first_point) || same(location.nearest_point, last_point)) continue;
    const Position position = get_pos_on_route_(location);
    const Landmark_position_ side = recognize_landmark_side_(location);
    if (side == Landmark_position_::none) continue;
    landmarks.push_back(
        make_landmark_(position, location, side, Recognition_result::Recognizer_type::passage_landmarks));
    found = true;
  }
  return found;
}

// Measures the length along the piece up to the nearest point and scales its share of the total
// into the piece's from-to range. With from 0.5, to 1, parts of 10 and 30, and the nearest point
// 10 past vertex 1, before is 20 of 40 and the fraction 0.5 + 0.5 * 0.5 = 0.75.
Recognition_result::Position Passage_landmarks_recognizer::get_pos_on_route_(const Landmark_location& location) {
  const Route_segment& segment = location.segment;
  const Geometry::Multi_vertex_geometry& piece = landmarks_vertices_(segment);
  const int count = piece.get_point_count();
  if (count < 2) return Position(segment.record, 0.0);
  double total = 0.0;
  double before = 0.0;
  for (int i = 0; i + 1 < count; ++i) {
    const double part = Geometry::Point_2D::distance(piece.get_xy(i), piece.get_xy(i + 1));
    // vertex_index is the start vertex of the nearest part, so only parts wholly before it are
    // added here; the stretch within that part follows after the loop.
    if (i < location.vertex_index) before += part;
    total += part;
  }
  before += Geometry::Point_2D::distance(piece.get_xy(location.vertex_index), location.nearest_point);
  // The zero test keeps a piece of no length from dividing by zero.
  const double fraction = total == 0.0 ? 0.0 : segment.from + (before / total) * (segment.to - segment.from);
  return Position(segment.record, fraction);
}

// Sides are relative to the piece's vertex order, from a to b. With a (0, 0), b (10, 0) and the
// landmark at (5, 2), c is 20, so left; at (5, -2) it is -20, so right. A landmark on the line
// through a and b gives 0, even beyond the part's ends.
Recognition_result::Landmark_position Passage_landmarks_recognizer::recognize_landmark_side_(
    const Landmark_location& location) {
  const Geometry::Multi_vertex_geometry& piece = landmarks_vertices_(location.segment);
  const int i = location.vertex_index;
  // The part needs a following vertex, so an index at the last vertex has no side, and the caller
  // drops that landmark.
  if (i < 0 || i + 1 >= piece.get_point_count()) return Landmark_position_::none;
  const Geometry::Point_2D a = piece.get_xy(i);
  const Geometry::Point_2D b = piece.get_xy(i + 1);
  const Geometry::Point_2D& p = location.point;
  // The cross product of b - a and p - a.
  const double c = (a.y - b.y) * p.x + (b.y - p.y) * a.x + (p.y - a.y) * b.x;
  if (c > 0) return Landmark_position_::side_left;
  if (c < 0) return Landmark_position_::side_right;
  return Landmark_position_::none;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
