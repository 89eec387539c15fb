// Fuzzes the transformation JSON of the projection natives: any text read as
// a composite geographic transformation; for each transformation read, the
// summary the natives return must be JSON that parses, with the text back
// intact. Refusals of the reader (std::invalid_argument, the parser's
// JSON_exception) are expected outcomes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "common/json_exception.h"
#include "common/json_parser.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/spatial_reference/composite_geographic_transformation.h"
#include "geometry/spatial_reference/geographic_transformation.h"
#include "jni/geometry/transformation_json.h"

namespace {

using namespace Kaldo_pelltide;

// The summary parses as one object whose "wkt" member is the text.
void check_summary_(const Geometry::Geographic_transformation& transformation) {
  const std::string summary = Pelltide_java::transformation_summary_json(transformation, true);
  Common::JSON_parser parser(summary);
  if (parser.next_token() != Common::JSON_iterator::start_object) std::abort();
  bool text_seen = false;
  while (parser.next_token() == Common::JSON_iterator::field_name) {
    const std::string name = parser.current_string();
    parser.next_token();
    if (name == "wkt") {
      if (parser.current_string() != transformation.get_text()) std::abort();
      text_seen = true;
    }
  }
  if (!text_seen || parser.current_token() != Common::JSON_iterator::end_object) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<Geometry::Composite_geographic_transformation> composite;
  try {
    composite = Pelltide_java::composite_transformation_from_json(*Geometry::Operator_factory_local::get_instance(), text);
  } catch (const std::invalid_argument&) {
    return 0;
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
    return 0;
  }
  if (!composite) return 0;
  for (int i = 0; i < composite->count(); ++i) check_summary_(*composite->get_geog_tran(i));
  return 0;
}
