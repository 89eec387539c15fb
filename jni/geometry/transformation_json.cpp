// Transformation JSON of the projection natives.
#include "jni/geometry/transformation_json.h"

#include <cstdio>

#include "common/json_parser.h"
#include "geometry/formats/json/operator_import_from_json.h"
#include "geometry/spatial_reference/composite_geographic_transformation.h"
#include "geometry/spatial_reference/geographic_transformation.h"
#include "jni/bridge/caller_json.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

// The first string opens the refusal messages, as in "The transformation is not valid JSON".
const Caller_json transformation_text{"The transformation", "a JSON array of geographic transformations"};

}  // namespace

std::shared_ptr<Geometry::Composite_geographic_transformation> composite_transformation_from_json(
    Geometry::Operator_factory& factory, const std::string& json) {
  // The geographic transformation reader belongs to the in-process JSON import.
  const auto import =
      std::static_pointer_cast<Geometry::Operator_import_from_JSON_local>(
          Geometry::Operator_import_from_JSON::from_engine(factory));
  // The static cast above is unchecked, so it holds only while the factory's JSON import is the
  // in-process one.
  return reading_caller_json(transformation_text, json, [&] {
    // The pointer is built with an empty owner: it refers to `json` without copying or freeing it.
    // That works because the caller's string outlives the parser, which is gone when this lambda
    // returns.
    Common::JSON_parser parser(std::shared_ptr<const std::string>(std::shared_ptr<const void>(), &json));
    // The import expects to stand on the first token, so the parser is moved there first.
    parser.next_token();
    auto transformation = import->import_composite_geographic_transformation(parser, nullptr);
    // Comes before the return, so whatever it throws discards the transformation already read.
    finish_caller_root(parser, json);
    return transformation;
  });
}

namespace {

// The text as the body of a JSON string.
void append_json_string_(std::string& out, const std::string& text) {
  // Goes byte by byte. Bytes of 0x80 and above pass unchanged, so UTF-8 text stays intact.
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        // Without the cast, a byte such as 0xC3 is negative where char is signed, and would be
        // escaped as a control character.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
}

}  // namespace

std::string transformation_summary_json(const Geometry::Geographic_transformation& transformation,
                                        bool direction_flag) {
  std::string json = "{\"wkid\":" + std::to_string(transformation.get_old_ID());
  const int latest = transformation.get_latest_ID();
  // With old ID 5 and latest ID 0 the object starts {"wkid":5,"transformForward":true, and the
  // latest ID is left out altogether.
  if (latest > 0) json += ",\"latestWkid\":" + std::to_string(latest);
  json += direction_flag ? ",\"transformForward\":true" : ",\"transformForward\":false";
  json += ",\"wkt\":\"";
  append_json_string_(json, transformation.get_text());
  json += "\"}";
  return json;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
