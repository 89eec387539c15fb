// Fuzzes the query JSON the local query natives take from Java, over a real
// feature cache of six rows: any text is read into a query; what is
// accepted runs, and its feature set JSON must read back as JSON. A query
// with object ids must never return a row outside them, whatever its where,
// field, order and statistic texts say. Refusals (the reader's, the JSON
// layer's, SQLite's through the engine) are expected outcomes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/exception.h"
#include "common/json_exception.h"
#include "common/json_value.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/geodatabase/query_filter_json.h"
#include "jni/geodatabase/query_result_json.h"
#include "map_renderer/features/data_source.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_source.h"
#include "tests/fuzz/fuzz_scratch_folder.h"

namespace {

using namespace Kaldo_pelltide;

// NAME is nullable, so the rows below may include one without a name. The extent uses wkid 4326,
// the same reference the source is inserted with.
const char local_query_layer_[] =
    R"({"id":0,"name":"Cities","type":"Feature Layer","geometryType":"kaldoGeometryPoint",)"
    R"("objectIdField":"OBJECTID","capabilities":"Create,Delete,Query,Update",)"
    R"("extent":{"xmin":-10,"ymin":-5,"xmax":10,"ymax":5,"spatialReference":{"wkid":4326}},)"
    R"("drawingInfo":{"renderer":{"type":"simple","symbol":{"type":"kaldoSMS","style":"kaldoSMSCircle",)"
    R"("color":[255,0,0,255],"size":8}}},"fields":[)"
    R"({"name":"OBJECTID","type":"kaldoFieldTypeOID","editable":false,"nullable":false},)"
    R"({"name":"NAME","type":"kaldoFieldTypeString","length":50,"editable":true,"nullable":true},)"
    R"({"name":"POP","type":"kaldoFieldTypeInteger","editable":true,"nullable":true}]})";

struct Local_query_cache_ {
  std::shared_ptr<Map_renderer::Feature_cache> cache;
  std::shared_ptr<Map_renderer::Feature_cache::Data_source> source;
};

// Builds the cache on the first call and hands the same one to every later input, so the code that
// uses it must only read: a changed row would make a result depend on the inputs before it.
const Local_query_cache_& local_query_cache_() {
  static const Local_query_cache_ made = [] {
    const std::string folder = Kaldo_pelltide::Fuzz::make_scratch_folder("local_query_json");
    Local_query_cache_ result;
    result.cache = Map_renderer::Feature_cache::create(std::string(folder) + "/cities.geodatabase", false);
    result.cache->insert_feature_source(std::make_shared<Common::JSON_object>(local_query_layer_), 0,
                                        Geometry::Spatial_reference::create(4326));
    result.source = result.cache->get_feature_sources().front();
    const char* const names[] = {"Ada", "Bo", "Cy", nullptr, "Q\"x", "Di"};
    // POP runs from 100 to 600. At i = 3 the name is null, so NAME is left out of the values and
    // that row is inserted with POP alone.
    for (int i = 0; i < 6; ++i) {
      Map_renderer::Feature_cache::Data_source::Field_values values;
      if (names[i] != nullptr) values["NAME"] = Geodatabase::Row_value(names[i]);
      values["POP"] = Geodatabase::Row_value(100 * (i + 1));
      result.source->insert_row_(values, true);
    }
    return result;
  }();
  return made;
}

// Runs the body and treats what it throws as a refusal. The shared_ptr handlers are needed because
// an exception thrown as a pointer does not match std::exception. std::abort is no exception, so a
// failed check in the body still ends the process.
template <class Body>
void local_query_refusable_(Body&& body) {
  try {
    body();
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
  } catch (const std::shared_ptr<Common::Exception>&) {
  } catch (const Geodatabase::geodatabase_error&) {
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Fetched outside the guarded body, so that a failure to build the cache is not swallowed as a
  // refusal.
  const Local_query_cache_& made = local_query_cache_();
  local_query_refusable_([&] {
    const Pelltide_java::Json_query query = Pelltide_java::query_filter_from_json(*made.source, text);
    {
      // The inner scope destroys this cursor before the filter it was made from is changed below.
      Geodatabase::Cursor cursor = made.source->query(*query.filter);
      Pelltide_java::bind_object_ids(cursor, query.object_ids);
      const Common::JSON_object written(Pelltide_java::feature_set_to_json(cursor));
      (void)written;
    }
    // Leaves only the lambda. Without the key there is no id list to hold the rows against.
    if (!Common::JSON_object(text).has_pair("objectIds")) return;
    // The id column is selected whatever fields the input named, and grouping is cleared so that
    // each row stands for one object. The input's where text stays in force.
    query.filter->set_subfields("OBJECTID");
    query.filter->set_group_by("");
    Geodatabase::Cursor cursor = made.source->query(*query.filter);
    // This is a new cursor, so the ids are bound again before the first row is read.
    Pelltide_java::bind_object_ids(cursor, query.object_ids);
    while (cursor.next()) {
      const long long id = cursor["OBJECTID"];
      // With ids 2 and 5, a row with id 3 aborts; with an empty list, any row does.
      if (std::find(query.object_ids.begin(), query.object_ids.end(), id) == query.object_ids.end()) std::abort();
    }
  });
  return 0;
}
