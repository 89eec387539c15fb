// Fuzzes the drawing info a feature layer draws and labels by: outside JSON
// in a layer description's "drawingInfo" gives a renderer and label
// classes, or neither with the reason (the layer then draws with its default
// symbol). Nothing may escape the reading, and a reason never comes with a
// renderer or label classes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/exception.h"
#include "common/json_exception.h"
#include "common/json_value.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/features/service_info.h"
#include "tests/fuzz/watchdog.h"

namespace mr = Kaldo_pelltide::Map_renderer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Kaldo_pelltide::Fuzz::Watchdog_guard guard(10);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<Kaldo_pelltide::Common::JSON_object> description;
  try {
    description = std::make_shared<Kaldo_pelltide::Common::JSON_object>(R"({"id": 0, "name": "Layer", "drawingInfo": )" +
                                                                         text + "}");
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::JSON_exception>&) {
    return 0;  // no JSON: the description itself is refused before this
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>&) {
    return 0;
  }
  const mr::Feature_cache::Service_info info(description);
  // Outside the try: anything escaping is a finding.
  const mr::Feature_cache::Feature_source::Drawing_info drawing =
      mr::Feature_cache::Feature_source::read_drawing_info_(info);
  if (!drawing.failure.empty() && (drawing.renderer || !drawing.label_classes.empty())) {
    __builtin_trap();
  }
  return 0;
}
