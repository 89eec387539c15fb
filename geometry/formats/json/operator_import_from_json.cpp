/*
 * Builds geometries, spatial references and transformations from JSON in one forward pass over a
 * token iterator. The entry points bring the iterator to the start of the value and pass it to the
 * helper functions. Geometry reading meets in read_map_geometry_members, which hands coordinate
 * arrays to read_multi_path or read_multi_point and puts loose number members into a table. Both
 * array readers fill streams through a Vertex_collector, whose third and fourth numbers get their
 * meaning as z or m only once the whole object has been read. The readers share one convention:
 * they are entered with the iterator on the first token of a value and leave it on the last, so
 * that the caller's next_token reaches the following member.
 */
#include "geometry/formats/json/operator_import_from_json.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/json_parser.h"
#include "common/json_value.h"
#include "geometry/formats/format_streams.h"
#include "geometry/formats/json/json_document_sequential.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/composite_geographic_transformation.h"
#include "geometry/spatial_reference/geographic_transformation.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Common::JSON_iterator;

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

// Numbered so that the "seen" marks and values of the number members share
// one table: the point's four, then the envelope's eight.
enum Number_member : int { x_, y_, z_, m_, xmin_, ymin_, xmax_, ymax_, zmin_, zmax_, mmin_, mmax_, number_members_ };
// The order has to follow Number_member, because number_member returns a position in this table
// and the caller uses it as the enum value. "xmax" is found at position 6, is stored in numbers[6]
// and is read back as numbers[xmax_].
constexpr std::string_view number_names[number_members_] = {"x",    "y",    "z",    "m",    "xmin", "ymin",
                                                            "xmax", "ymax", "zmin", "zmax", "mmin", "mmax"};

int number_member(std::string_view name) {
  for (int k = 0; k < number_members_; ++k)
    if (name == number_names[k]) return k;
  return -1;
}

// A requested type of 0 sets no restriction. With any other type, members belonging to another
// kind of geometry are stepped over without an error, so a polygon request on a document with only
// "paths" finds no geometry.
bool allows(Geometry::Geometry_type requested, Geometry::Geometry_type kind) {
  return requested == 0 || requested == kind;
}

// Steps over a container value; a scalar is passed by the next token anyway
// (tested here, so that the parser's numbers make no call).
template <class Iterator>
void step_over(Iterator& it) {
  // The member loops count on standing on the last token of the value afterwards. If a container
  // were left unskipped, its inner names and values would be taken for members of the outer
  // object.
  const JSON_iterator::JSON_token token = it.current_token();
  if (token == JSON_iterator::start_object || token == JSON_iterator::start_array) it.skip_children();
}

// The geometry readers below are written once over the iterator type. Most
// callers read from the pull parser, a final class whose calls then inline;
// any other iterator goes through the interface.
template <class Function>
void with_iterator(JSON_iterator& it, Function&& function) {
  // The function is compiled for both reader types, so it has to be generic, as the lambdas with
  // an auto& parameter are. The cast is paid for once per call, not per token.
  if (auto* parser = dynamic_cast<Common::JSON_parser*>(&it)) {
    function(*parser);
  } else {
    function(it);
  }
}

// The current member name: a view for the parser (valid until its next
// current_string_view), a string of its own for any other iterator.
inline std::string_view name_of(const Common::JSON_parser& it) { return it.current_string_view(); }
// This overload returns a temporary string, so a caller has to keep the result in a variable
// before taking a string_view of it.
inline std::string name_of(const JSON_iterator& it) { return it.current_string(); }

// The current value as a number: NaN for null and for the string "NaN".
template <class Iterator>
double read_double_of(const Iterator& it) {
  switch (it.current_token()) {
    case JSON_iterator::null_value:
      return nan_;
    case JSON_iterator::string_value:
      if (it.current_string() == "NaN") return nan_;
      break;
    default:
      break;
  }
  // Numbers arrive here, and so do strings other than exactly "NaN"; what becomes of those is up
  // to the iterator's own conversion.
  return it.current_double_value();
}

// A vertex as read: its first four numbers and how many it had.
struct Vertex {
  // Numbers that a vertex does not have stay NaN, so [1,2] yields 1, 2, NaN, NaN with a count of
  // 2. The count tells a missing number from one given as null.
  double values[4] = {nan_, nan_, nan_, nan_};
  int count = 0;

  // Compares bit patterns instead of values: two NaNs of the same bits match, which == would deny,
  // while 0.0 and -0.0 differ. The counts have to agree too, so [0,0] and [0,0,5] are different
  // vertices. The limit of 4 keeps memcmp inside the array, since count can be larger.
  bool same_bits(const Vertex& other) const {
    return count == other.count && std::memcmp(values, other.values, sizeof(double) * std::min(count, 4)) == 0;
  }
};

// Reads the numbers of one vertex array (the iterator on its start) up to its
// end; more than four numbers are read and ignored.
template <class Iterator>
Vertex read_vertex(Iterator& it) {
  Vertex v;
  while (it.next_token() != JSON_iterator::end_array) {
    // Read before step_over, which moves the iterator away from the start of a nested container.
    const double value = read_double_of(it);
    step_over(it);  // a nested container reads as NaN and is passed whole
    if (v.count < 4) v.values[v.count] = value;
    // Counts the numbers beyond the fourth as well: [1,2,3,4,5] keeps four values and has a count
    // of 5. A null counts like a number, so [1,null] passes the callers' test for two elements.
    ++v.count;
  }
  return v;
}

// The streams being filled while an array is read: x, y pairs and the third
// and fourth numbers, each grown by about half again when full.
class Vertex_collector {
 public:
  Vertex_collector(int min_xy_size, std::shared_ptr<Attribute_stream_of_dbl>& third,
                   std::shared_ptr<Attribute_stream_of_dbl>& fourth)
      : min_xy_size_(min_xy_size), third_(third), fourth_(fourth) {
    // Made at the size its first growth would give (at the second vertex).
    xy_ = Format_streams::new_double_stream(std::max(2, min_xy_size_));
    // These are the caller's own pointers. Clearing them keeps the extra numbers of an array read
    // earlier from being attached to the geometry of this one.
    third_.reset();
    fourth_.reset();
  }

  // The index may be one that was written before: read_multi_path steps back over a ring's closing
  // vertex, and the next ring then overwrites that slot. Both extra streams are therefore written
  // even when the vertex lacks the number, or the old z or m would remain.
  void store(int i, const Vertex& v) {
    // Sizes count doubles, two per vertex, and even_ keeps the pairs whole. Starting from 32,
    // vertex 16 needs 34 and the stream grows to 48; vertex 24 needs 50 and it grows to 72.
    // Starting from 2, the sizes run 4, 6, 10, 16. The stream can thus end up longer than the
    // vertices in it, so the vertex count has to be handed on separately.
    if (2 * i + 2 > xy_->size()) xy_->resize(std::max(min_xy_size_, std::max(2 * i + 2, even_(3 * i))));
    xy_->write(2 * i, v.values[0]);
    xy_->write(2 * i + 1, v.values[1]);
    store_extra_(third_, i, v.count >= 3, v.values[2]);
    store_extra_(fourth_, i, v.count >= 4, v.values[3]);
  }

  const std::shared_ptr<Attribute_stream_of_dbl>& xy() const { return xy_; }

 private:
  static int even_(int n) { return n + (n & 1); }

  // Written for every vertex once the stream exists; the vertices before it
  // was made hold NaN.
  static void store_extra_(std::shared_ptr<Attribute_stream_of_dbl>& stream, int i, bool has, double value) {
    // No stream is made until some vertex has the number, so a null pointer afterwards means that
    // none had it. If vertex 2 is the first with a third number, the stream starts with three NaNs
    // and the value then replaces the last of them.
    if (!stream) {
      if (!has) return;
      stream =
          std::static_pointer_cast<Attribute_stream_of_dbl>(Attribute_stream_base::create_double_stream(i + 1, nan_));
    } else if (i >= stream->size()) {
      // After a stream of 3 values, vertex 3 enlarges it to 16 and vertex 16 to 24. New places are
      // filled with NaN, so the unused tail holds no stray numbers.
      stream->resize(std::max(16, std::max(i + 1, 3 * i / 2)), nan_);
    }
    stream->write(i, has ? value : nan_);
  }

  int min_xy_size_;
  std::shared_ptr<Attribute_stream_of_dbl> xy_;
  // References to the pointers of the caller, which has to keep them alive while the collector is
  // in use. The streams themselves outlast the collector this way.
  std::shared_ptr<Attribute_stream_of_dbl>& third_;
  std::shared_ptr<Attribute_stream_of_dbl>& fourth_;
};

// Expects the iterator on the start of the object. A null result means that neither part was
// found, as for {}; a document with only a usable spatial reference gives a Map_geometry whose
// geometry is null.
std::shared_ptr<Map_geometry> read_map_geometry(Geometry::Geometry_type type, int import_flags, JSON_iterator& it) {
  std::shared_ptr<Geometry> geometry;
  std::shared_ptr<Spatial_reference> spatial_reference;
  Operator_import_from_JSON_helper::import_map_geometry_from_JSON(type, import_flags, it, geometry, spatial_reference,
                                                                  true, true);
  if (!geometry && !spatial_reference) return nullptr;
  return std::make_shared<Map_geometry>(std::move(geometry), std::move(spatial_reference));
}

}  // namespace

std::shared_ptr<Map_geometry> Operator_import_from_JSON_local::execute(int import_flags, Geometry::Geometry_type type,
                                                                       const std::string& json,
                                                                       Progress_tracker* tracker) {
  // The parser gets a pointer that does not own the text. This holds because the parser is local
  // to the call and the caller's string outlives it.
  Common::JSON_parser parser(std::shared_ptr<const std::string>(&json, Null_deleter()));
  if (parser.next_token() != JSON_iterator::start_object)
    throw std::invalid_argument("failed to import map geometry: start of object is expected");
  return execute(import_flags, type, static_cast<JSON_iterator&>(parser), tracker);
}

std::shared_ptr<Map_geometry> Operator_import_from_JSON_local::execute(int import_flags, Geometry::Geometry_type type,
                                                                       JSON_iterator& iterator, Progress_tracker*) {
  if (iterator.current_token() != JSON_iterator::start_object)
    throw std::invalid_argument("failed to import map geometry: start of object is expected");
  return read_map_geometry(type, import_flags, iterator);
}

std::shared_ptr<Map_geometry> Operator_import_from_JSON_local::execute(int import_flags, Geometry::Geometry_type type,
                                                                       const Common::JSON_object& json,
                                                                       Progress_tracker*) {
  // The adapter presents the parsed object as a token sequence. Its first next_token has to be
  // made here, because the reader expects to stand on the start of the object and itself begins by
  // advancing.
  JSON_document_sequential document(json);
  document.next_token();
  return read_map_geometry(type, import_flags, document);
}

// The "spatialReference" member is stepped over without being looked at, so a value such as 5, for
// which execute throws, is no error here. The result is null when no member describes a geometry
// of the requested type.
std::shared_ptr<Geometry> Operator_import_from_JSON_local::import_geometry(int import_flags,
                                                                           Geometry::Geometry_type type,
                                                                           JSON_iterator& iterator, Progress_tracker*) {
  if (iterator.current_token() != JSON_iterator::start_object)
    throw std::invalid_argument("failed to import geometry: start of object is expected");
  std::shared_ptr<Geometry> geometry;
  std::shared_ptr<Spatial_reference> spatial_reference;
  Operator_import_from_JSON_helper::import_map_geometry_from_JSON(type, import_flags, iterator, geometry,
                                                                  spatial_reference, true, false);
  return geometry;
}

std::shared_ptr<Geometry> Operator_import_from_JSON_local::import_geometry(int import_flags,
                                                                           Geometry::Geometry_type type,
                                                                           const Common::JSON_object& json,
                                                                           Progress_tracker*) {
  JSON_document_sequential document(json);
  document.next_token();
  std::shared_ptr<Geometry> geometry;
  std::shared_ptr<Spatial_reference> spatial_reference;
  Operator_import_from_JSON_helper::import_map_geometry_from_JSON(type, import_flags, document, geometry,
                                                                  spatial_reference, true, false);
  return geometry;
}

std::shared_ptr<Spatial_reference> Operator_import_from_JSON_local::import_spatial_reference(JSON_iterator& iterator,
                                                                                             Progress_tracker*) {
  if (iterator.current_token() != JSON_iterator::start_object)
    throw std::invalid_argument("failed to import spatial reference: start of object is expected");
  return Operator_import_from_JSON_helper::import_from_JSON_spatial_reference(iterator);
}

std::shared_ptr<Spatial_reference> Operator_import_from_JSON_local::import_spatial_reference(
    const Common::JSON_object& json, Progress_tracker*) {
  JSON_document_sequential document(json);
  document.next_token();
  return Operator_import_from_JSON_helper::import_from_JSON_spatial_reference(document);
}

// Tries the sources in order of preference: the text in "wkt", then latestWkid with the latest
// vertical ID, then wkid with vcsWkid. A std::exception from one attempt leads on to the next, and
// null is returned when none succeeds, so a caller can't tell an unknown ID from a missing one.
std::shared_ptr<Spatial_reference> Operator_import_from_JSON_helper::import_from_JSON_spatial_reference(
    JSON_iterator& it) {
  // wkid, latestWkid, vcsWkid, latestVcsWkid: each taken at its first
  // occurrence when it is an int32; -1 when not given.
  int ids[4] = {-1, -1, -1, -1};
  bool seen[5] = {false, false, false, false, false};
  static const char* const names[4] = {"wkid", "latestWkid", "vcsWkid", "latestVcsWkid"};
  std::string wkt;
  while (it.next_token() != JSON_iterator::end_object) {
    const std::string name = it.current_string();
    it.next_token();
    int member = -1;
    for (int i = 0; i < 4; ++i) {
      if (name == names[i]) member = i;
    }
    if (name == "wkt") member = 4;
    // The mark is set before the type is tested, so a first occurrence of the wrong type uses up
    // the member: in {"wkid":"7","wkid":7} the string is ignored, the number is not read, and the
    // ID stays -1.
    if (member >= 0 && !seen[member]) {
      seen[member] = true;
      const JSON_iterator::JSON_token t = it.current_token();
      if (member < 4 && t == JSON_iterator::int32_value) ids[member] = it.current_int32_value();
      if (member == 4 && t == JSON_iterator::string_value) wkt = it.current_string();
    }
    step_over(it);
  }
  int& vertical = ids[2];
  int& latest_vertical = ids[3];
  // The attempt with latestWkid passes only the latest vertical ID. Without this step,
  // {"latestWkid":20,"vcsWkid":30} would be created with a vertical ID of -1 instead of 30.
  if (vertical > 0 && latest_vertical < 1) latest_vertical = vertical;
  if (!wkt.empty()) {
    try {
      return Spatial_reference::create(wkt);
    } catch (const std::exception&) {
    }
  }
  if (ids[1] > 0) {
    try {
      return Spatial_reference::create(ids[1], latest_vertical);
    } catch (const std::exception&) {
    }
  }
  if (ids[0] > 0) {
    try {
      return Spatial_reference::create(ids[0], vertical);
    } catch (const std::exception&) {
    }
  }
  return nullptr;
}

std::shared_ptr<Projection_transformation> Operator_import_from_JSON_local::import_projection_transformation(
    JSON_iterator& iterator, Progress_tracker*) {
  if (iterator.current_token() != JSON_iterator::start_object)
    throw std::invalid_argument("projection transformation: start of object is expected");
  return Operator_import_from_JSON_helper::import_from_JSON_projection_transformation(iterator);
}

// The start token is not tested here because the helper does it: null is a valid value and gives a
// null result, and anything else but an array throws.
std::shared_ptr<Composite_geographic_transformation>
Operator_import_from_JSON_local::import_composite_geographic_transformation(JSON_iterator& iterator,
                                                                            Progress_tracker*) {
  return Operator_import_from_JSON_helper::import_from_JSON_composite_geographic_transformation(iterator);
}

std::shared_ptr<Geographic_transformation> Operator_import_from_JSON_helper::import_from_JSON_geographic_transformation(
    JSON_iterator& it) {
  int id = -1, latest = -1;
  bool seen_id = false, seen_latest = false, seen_wkt = false, seen_forward = false, inverse = false;
  std::string wkt;
  while (it.next_token() != JSON_iterator::end_object) {
    const std::string name = it.current_string();
    it.next_token();
    const JSON_iterator::JSON_token t = it.current_token();
    if (name == "wkid" && !seen_id) {
      seen_id = true;
      if (t == JSON_iterator::int32_value) id = it.current_int32_value();
    } else if (name == "latestWkid" && !seen_latest) {
      seen_latest = true;
      if (t == JSON_iterator::int32_value) latest = it.current_int32_value();
    } else if (name == "wkt" && !seen_wkt) {
      seen_wkt = true;
      if (t == JSON_iterator::string_value) wkt = it.current_string();
    } else if (name == "transformForward" && !seen_forward) {
      seen_forward = true;
      // Only the literal false selects the inverse direction. A missing member, null or a string
      // such as "false" leaves the transformation forward.
      if (t == JSON_iterator::false_value) inverse = true;
    }
    step_over(it);
  }
  if (!wkt.empty()) {
    try {
      return Geographic_transformation::create(wkt, inverse);
    } catch (const std::exception&) {
    }
  }
  // The latest ID goes first and the older one serves as the fallback. IDs not given are still -1
  // and are passed over by the test below.
  for (int candidate : {latest, id}) {
    if (candidate <= 0) continue;
    try {
      return Geographic_transformation::create(candidate, inverse);
    } catch (const std::exception&) {
    }
  }
  return nullptr;
}

std::shared_ptr<Composite_geographic_transformation>
Operator_import_from_JSON_helper::import_from_JSON_composite_geographic_transformation(JSON_iterator& it) {
  if (it.current_token() == JSON_iterator::null_value) return nullptr;
  if (it.current_token() != JSON_iterator::start_array)
    throw std::invalid_argument("failed to import geographic transformations: start of array is expected");
  // An empty array therefore yields a composite without steps, which differs from the null pointer
  // returned for a JSON null.
  auto composite = Composite_geographic_transformation::create();
  while (it.next_token() != JSON_iterator::end_array) {
    // Only objects describe transformations; anything else is stepped over.
    if (it.current_token() != JSON_iterator::start_object) {
      step_over(it);
      continue;
    }
    // The element reader returns null when neither the text nor an ID can be used. Such an element
    // is left out, so the composite can have fewer steps than the array has elements.
    if (auto transformation = import_from_JSON_geographic_transformation(it)) composite->add(transformation);
  }
  return composite;
}

std::shared_ptr<Projection_transformation> Operator_import_from_JSON_helper::import_from_JSON_projection_transformation(
    JSON_iterator& it) {
  std::shared_ptr<Spatial_reference> input, output;
  std::shared_ptr<Composite_geographic_transformation> steps;
  bool steps_given = false;
  while (it.next_token() != JSON_iterator::end_object) {
    const std::string name = it.current_string();
    it.next_token();
    const bool object = it.current_token() == JSON_iterator::start_object;
    // Testing the pointer instead of a separate mark means that a second "srIn" is still read if
    // the first one gave no spatial reference. The same goes for "srOut".
    if (name == "srIn" && !input && object) {
      input = import_from_JSON_spatial_reference(it);
      continue;
    }
    if (name == "srOut" && !output && object) {
      output = import_from_JSON_spatial_reference(it);
      continue;
    }
    if (name == "geoTransformations") {
      // Set even when the value is null. "geoTransformations":null thus reaches create_ex with
      // null steps, while leaving the member out leads to create.
      steps_given = true;
      if (!steps) {
        steps = import_from_JSON_composite_geographic_transformation(it);
        continue;
      }
    }
    step_over(it);
  }
  if (!input || !output) return nullptr;
  if (steps_given) return Projection_transformation::create_ex(input, output, steps, nullptr);
  return Projection_transformation::create(input, output, Envelope_2D());
}

namespace {

// The "hasZ" and "hasM" members of an array form: the attributes added, and
// the values read with the coordinates installed (z in third, m in the
// fourth place with z, else in the third).
void install_z_and_m(Geometry& geometry, bool has_z, bool has_m, const std::shared_ptr<Attribute_stream_of_dbl>& third,
                     const std::shared_ptr<Attribute_stream_of_dbl>& fourth) {
  auto& impl = static_cast<Multi_vertex_geometry_impl&>(*geometry.get_impl_());
  if (has_z) {
    // The attribute is added even if no vertex had a number for it, so "hasZ":true over plain
    // [x,y] vertices gives a geometry with z at its default values.
    geometry.add_attribute(Vertex_description::z);
    if (third && !impl.is_empty()) impl.set_attribute_stream_ref(Vertex_description::z, third);
  }
  if (has_m) {
    geometry.add_attribute(Vertex_description::m);
    // With "hasM" alone, [1,2,7] has its m of 7 in the third stream; with both flags, [1,2,3,7]
    // has it in the fourth. With neither flag the extra numbers are dropped.
    const std::shared_ptr<Attribute_stream_of_dbl>& m = has_z ? fourth : third;
    if (m && !impl.is_empty()) impl.set_attribute_stream_ref(Vertex_description::m, m);
  }
  // The installed streams may be shorter than the capacity reserved for
  // the defaults they replace: size everything afresh.
  if (has_z || has_m) impl.notify_modified(Multi_vertex_geometry_impl::dirty_everything);
}

// The point or envelope that the number members read make; null when none
// of them was there.
std::shared_ptr<Geometry> point_or_envelope_of(double* numbers, const bool* seen_number) {
  // Point members are looked at first, so {"x":1,"y":2,"xmin":0} read without a type restriction
  // gives a point.
  if (seen_number[x_] || seen_number[y_] || seen_number[z_] || seen_number[m_]) {
    // Makes x alone tell whether the pair is complete: {"x":3} leaves y as NaN, and x then becomes
    // NaN too. The envelope below does the same with xmin for its other three sides.
    if (std::isnan(numbers[y_])) numbers[x_] = nan_;
    auto point = std::make_shared<Point>(numbers[x_], numbers[y_]);
    if (seen_number[z_]) point->set_z(numbers[z_]);
    if (seen_number[m_]) point->set_m(numbers[m_]);
    return point;
  }
  bool any_envelope_member = false;
  // Relies on the eight envelope members standing together in the enum, from xmin_ to mmax_.
  for (int k = xmin_; k <= mmax_; ++k) any_envelope_member = any_envelope_member || seen_number[k];
  if (any_envelope_member) {
    if (std::isnan(numbers[ymin_]) || std::isnan(numbers[xmax_]) || std::isnan(numbers[ymax_])) numbers[xmin_] = nan_;
    auto envelope = std::make_shared<Envelope>(numbers[xmin_], numbers[ymin_], numbers[xmax_], numbers[ymax_]);
    // An interval needs both ends; a lone "zmin" still makes the result an envelope but adds no z.
    if (seen_number[zmin_] && seen_number[zmax_])
      envelope->set_interval(Vertex_description::z, 0, numbers[zmin_], numbers[zmax_]);
    if (seen_number[mmin_] && seen_number[mmax_])
      envelope->set_interval(Vertex_description::m, 0, numbers[mmin_], numbers[mmax_]);
    return envelope;
  }
  return nullptr;
}

template <class Iterator>
std::shared_ptr<Geometry> read_multi_path(bool is_polygon, Iterator& it,
                                          std::shared_ptr<Attribute_stream_of_dbl>& third_values,
                                          std::shared_ptr<Attribute_stream_of_dbl>& fourth_values);
template <class Iterator>
std::shared_ptr<Geometry> read_multi_point(Iterator& it, std::shared_ptr<Attribute_stream_of_dbl>& third_values,
                                           std::shared_ptr<Attribute_stream_of_dbl>& fourth_values);

// Members can come in any order, so decisions that depend on several of them wait for the end of
// the object. "hasZ" may follow "rings", for instance, and only then is it known whether a third
// number is z or m.
template <class Iterator>
void read_map_geometry_members(Geometry::Geometry_type type, Iterator& it, std::shared_ptr<Geometry>& geometry,
                               std::shared_ptr<Spatial_reference>& spatial_reference, bool read_geometry,
                               bool read_spatial_reference) {
  double numbers[number_members_];
  // Kept apart from the values because NaN is also what a null reads as: {"z":null} has been seen
  // and sets z to NaN, while a missing z leaves the point without one.
  bool seen_number[number_members_] = {};
  for (double& n : numbers) n = nan_;
  bool seen_spatial_reference = false, seen_has_z = false, seen_has_m = false;
  bool has_z = false, has_m = false;
  bool seen_rings = false, seen_paths = false, seen_points = false, array_read = false;
  std::shared_ptr<Attribute_stream_of_dbl> third, fourth;

  while (it.next_token() != JSON_iterator::end_object) {
    // Compared as a view: the lengths first. The value read below never
    // asks the parser for a view, so the name's stays valid.
    const auto name_text = name_of(it);
    // Taken from the variable, not straight from the call, since for iterators other than the
    // parser it is a string that has to live as long as this view.
    const std::string_view name(name_text);
    it.next_token();
    if (name == "spatialReference") {
      if (read_spatial_reference && !seen_spatial_reference) {
        seen_spatial_reference = true;
        const JSON_iterator::JSON_token t = it.current_token();
        if (t != JSON_iterator::start_object && t != JSON_iterator::null_value)
          throw std::invalid_argument("failed to parse spatial reference: object or null is expected");
        if (t == JSON_iterator::start_object) {
          spatial_reference = Operator_import_from_JSON_helper::import_from_JSON_spatial_reference(it);
          continue;
        }
        spatial_reference.reset();
        continue;
      }
      step_over(it);
      continue;
    }
    if (!read_geometry) {
      step_over(it);
      continue;
    }
    if (name == "hasZ" || name == "hasM") {
      bool& seen = name == "hasZ" ? seen_has_z : seen_has_m;
      // The first occurrence decides, and only the literal true turns the flag on; a 1 or the
      // string "true" counts as false.
      if (!seen) {
        seen = true;
        (name == "hasZ" ? has_z : has_m) = it.current_token() == JSON_iterator::true_value;
      }
      step_over(it);
      continue;
    }
    const bool rings = name == "rings", paths = name == "paths", points = name == "points";
    if (rings || paths || points) {
      bool& seen = rings ? seen_rings : paths ? seen_paths : seen_points;
      const Geometry::Geometry_type kind = rings   ? Geometry::polygon
                                           : paths ? Geometry::polyline
                                                   : Geometry::multi_point;
      if (seen || !allows(type, kind)) {
        step_over(it);
        continue;
      }
      seen = true;
      // From here on number members no longer matter for the result. The marks are kept per kind,
      // so without a type restriction a later "paths" replaces the geometry of an earlier "rings",
      // and its collector clears the extra streams with it.
      array_read = true;
      geometry = points ? read_multi_point(it, third, fourth) : read_multi_path(rings, it, third, fourth);
      continue;
    }
    const int k = number_member(name);
    // The point's members come first in the enum, so k <= m_ separates the two kinds. When an
    // envelope is requested, an "x" is neither read nor marked as seen.
    if (k >= 0 && !seen_number[k] && allows(type, k <= m_ ? Geometry::point : Geometry::envelope)) {
      seen_number[k] = true;
      numbers[k] = read_double_of(it);
    }
    step_over(it);
  }

  if (!read_geometry) return;
  if (array_read) {
    // The geometry can't be null here: both array readers either throw or return an object, an
    // empty one for an array without vertices.
    install_z_and_m(*geometry, has_z, has_m, third, fourth);
    return;
  }
  if (auto point_or_envelope = point_or_envelope_of(numbers, seen_number)) geometry = point_or_envelope;
}

template <class Iterator>
std::shared_ptr<Geometry> read_multi_path(bool is_polygon, Iterator& it,
                                          std::shared_ptr<Attribute_stream_of_dbl>& third_values,
                                          std::shared_ptr<Attribute_stream_of_dbl>& fourth_values) {
  if (it.current_token() != JSON_iterator::start_array)
    throw std::invalid_argument("failed to parse multipath: array of array of vertices is expected");
  std::shared_ptr<Multi_path> result;
  if (is_polygon)
    result = std::make_shared<Polygon>();
  else
    result = std::make_shared<Polyline>();
  Format_streams::Vertex_streams streams;
  streams.path_starts = Format_streams::new_index_stream(0);
  streams.path_flags = Format_streams::new_byte_stream(0, 0);
  // Leaves room for 16 vertices before the first growth.
  Vertex_collector collector(32, third_values, fourth_values);
  const int min_vertices = is_polygon ? 3 : 2;
  const signed char flag = is_polygon ? Multi_path_impl::path_closed : 0;
  // Runs on across all paths, so it is both the next free slot in the streams and the number of
  // vertices kept so far.
  int i = 0;
  while (it.next_token() != JSON_iterator::end_array) {
    if (it.current_token() != JSON_iterator::start_array)
      throw std::invalid_argument("failed to parse multipath: ring/path array is expected");
    int in_path = 0;
    Vertex first, last;
    while (it.next_token() != JSON_iterator::end_array) {
      if (it.current_token() != JSON_iterator::start_array)
        throw std::invalid_argument(
            "failed to parse multipath: array is expected, rings/paths vertices consist of arrays of cooridinates");
      last = read_vertex(it);
      if (last.count < 2)
        throw std::invalid_argument("failed to parse multipath: each vertex array has to have at least 2 elements");
      collector.store(i, last);
      if (in_path == 0) {
        streams.path_starts->add(i);
        streams.path_flags->add(flag);
        first = last;
      }
      ++in_path;
      ++i;
    }
    // An empty inner array leaves no trace, because a path's start and flag are added only with
    // its first vertex.
    if (in_path == 0) continue;
    // Too short a path repeats its last vertex; a ring's closing vertex goes.
    for (; in_path < min_vertices; ++in_path, ++i) collector.store(i, last);
    // The ring (0,0), (4,0), (4,4), (0,0) has four vertices, and its last equals its first, so
    // three are kept and the next ring begins in the freed slot. A ring of exactly three is not
    // shortened even if its ends match. Two vertices A, B have just become A, B, B.
    if (is_polygon && in_path > min_vertices && last.same_bits(first)) --i;
  }
  if (i == 0) return result;
  // One entry more than there are paths, holding the total number of vertices: two triangles give
  // the starts 0, 3, 6 and two closed flags followed by 0. The last path's end can then be found
  // like that of the others.
  streams.path_starts->add(i);
  streams.path_flags->add(0);
  streams.xy = collector.xy();
  Format_streams::install_multi_path(static_cast<Multi_path_impl&>(*result->get_impl_()), streams);
  return result;
}

template <class Iterator>
std::shared_ptr<Geometry> read_multi_point(Iterator& it, std::shared_ptr<Attribute_stream_of_dbl>& third_values,
                                           std::shared_ptr<Attribute_stream_of_dbl>& fourth_values) {
  if (it.current_token() != JSON_iterator::start_array)
    throw std::invalid_argument("failed to parse multipoint: array of vertices is expected");
  auto result = std::make_shared<Multi_point>();
  Vertex_collector collector(0, third_values, fourth_values);
  int i = 0;
  while (it.next_token() != JSON_iterator::end_array) {
    if (it.current_token() != JSON_iterator::start_array)
      throw std::invalid_argument(
          "failed to parse multipoint: array is expected, multipoint vertices consist of arrays of cooridinates");
    const Vertex v = read_vertex(it);
    if (v.count < 2)
      throw std::invalid_argument("failed to parse multipoint: each vertex array has to have at least 2 elements");
    collector.store(i++, v);
  }
  if (i == 0) return result;
  Format_streams::Vertex_streams streams;
  streams.xy = collector.xy();
  // The count is passed along because the coordinate stream may have spare room at its end.
  Format_streams::install_multi_point(static_cast<Multi_vertex_geometry_impl&>(*result->get_impl_()), i, streams);
  return result;
}

}  // namespace

// The iterator has to stand on the start of the object; this is not tested here. Both results are
// left as the caller passed them when the document has nothing for them. The import flags have no
// effect on the reading.
void Operator_import_from_JSON_helper::import_map_geometry_from_JSON(
    Geometry::Geometry_type type, int, JSON_iterator& it, std::shared_ptr<Geometry>& geometry,
    std::shared_ptr<Spatial_reference>& spatial_reference, bool read_geometry, bool read_spatial_reference) {
  with_iterator(it, [&](auto& reader) {
    read_map_geometry_members(type, reader, geometry, spatial_reference, read_geometry, read_spatial_reference);
  });
}

std::shared_ptr<Geometry> Operator_import_from_JSON_helper::import_geometry_from_JSON(int import_flags,
                                                                                      JSON_iterator& iterator) {
  std::shared_ptr<Geometry> geometry;
  std::shared_ptr<Spatial_reference> spatial_reference;
  import_map_geometry_from_JSON(static_cast<Geometry::Geometry_type>(0), import_flags, iterator, geometry,
                                spatial_reference, true, false);
  return geometry;
}

// Reads the bare array of rings or paths. The extra numbers are only handed back, not installed as
// z or m, because that choice depends on members outside the array. Either stream is null if no
// vertex had such a number, and may be longer than the vertex count otherwise.
std::shared_ptr<Geometry> Operator_import_from_JSON_helper::import_from_JSON_multi_path(
    bool is_polygon, int, JSON_iterator& it, std::shared_ptr<Attribute_stream_of_dbl>& third_values,
    std::shared_ptr<Attribute_stream_of_dbl>& fourth_values) {
  std::shared_ptr<Geometry> read;
  with_iterator(it, [&](auto& reader) { read = read_multi_path(is_polygon, reader, third_values, fourth_values); });
  return read;
}

std::shared_ptr<Geometry> Operator_import_from_JSON_helper::import_from_JSON_multi_point(
    int, JSON_iterator& it, std::shared_ptr<Attribute_stream_of_dbl>& third_values,
    std::shared_ptr<Attribute_stream_of_dbl>& fourth_values) {
  std::shared_ptr<Geometry> read;
  with_iterator(it, [&](auto& reader) { read = read_multi_point(reader, third_values, fourth_values); });
  return read;
}

double Operator_import_from_JSON_helper::read_double(const JSON_iterator& it) { return read_double_of(it); }

}  // namespace Geometry
}  // namespace Kaldo_pelltide
