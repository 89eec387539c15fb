// Fuzzes the reading of a feature service's layer description into a table
// definition (fields, domains, template defaults, subtypes, relationships)
// and its drawing info: outside JSON either translates or fails with the
// cache's own exception, the JSON layer's, a geodatabase error of the
// definitions, or the GUID reader's "invalid uuid string". Anything else
// escapes and is a finding. No database is touched.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/exception.h"
#include "common/json_exception.h"
#include "common/json_value.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/table_definition.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/service_info.h"
#include "tests/fuzz/watchdog.h"

namespace mr = Kaldo_pelltide::Map_renderer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Kaldo_pelltide::Fuzz::Watchdog_guard guard(10);
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    auto description = std::make_shared<Kaldo_pelltide::Common::JSON_object>(text);
    const mr::Feature_cache::Service_info info(description);
    info.setup_type_();
    Kaldo_pelltide::Geodatabase::Table_definition table(info.name);
    mr::Feature_cache::Domain_vector domains;
    const std::string oid = description->has_pair("objectIdField") ? description->get_string("objectIdField") : "";
    mr::Feature_cache::define_fields_(table, domains, description->get_JSON_value("fields"), oid);
    if (description->has_pair("templates")) {
      mr::Feature_cache::define_default_values_(table, description->get_JSON_value("templates"),
                                                mr::Feature_cache::kNo_subtype);
    }
    if (description->has_pair("types")) {
      const std::string subtype = description->has_pair("typeIdField") ? description->get_string("typeIdField") : "";
      mr::Feature_cache::define_types_(table, domains, subtype, description->get_JSON_value("types"));
    }
    if (description->has_pair("relationships")) {
      mr::Feature_cache::Relationship_vector relationships;
      mr::Feature_cache::define_relationships_(relationships, description->get_JSON_value("relationships"));
    }
    info.create_drawing_objects_();
    if (domains.size() > size) __builtin_trap();
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>&) {
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::JSON_exception>&) {
  } catch (const Kaldo_pelltide::Geodatabase::geodatabase_error&) {
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()) != "invalid uuid string") __builtin_trap();
  }
  return 0;
}
