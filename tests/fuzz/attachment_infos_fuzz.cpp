// Fuzzes the reader of attachment descriptions ("attachmentInfos") on a row
// of a cache file's layer with attachments (made once per process): each
// input is imported inside a cache transaction that is then rolled back. An
// import either succeeds or fails with the cache's own exception, the JSON
// layer's or a geodatabase error, and a failed one adds no attachment.
// Anything else escapes and is a finding.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "common/json_exception.h"
#include "common/json_parser.h"
#include "common/json_value.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/attachment.h"
#include "map_renderer/features/data_source.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "tests/fuzz/watchdog.h"

namespace {

namespace mr = Kaldo_pelltide::Map_renderer;

const char attachment_infos_layer_[] = R"({"id": 0, "name": "Photos", "type": "Table", "objectIdField": "OBJECTID",
  "capabilities": "Query,Editing", "hasAttachments": true,
  "fields": [{"name": "OBJECTID", "type": "kaldoFieldTypeOID"},
             {"name": "NOTE", "type": "kaldoFieldTypeString", "editable": true}]})";

// The cache file in a directory of its own; both go when the process ends.
struct Attachment_infos_fixture_ {
  std::string directory;
  std::shared_ptr<mr::Feature_cache> cache;
  long long row = 0;
  Attachment_infos_fixture_() {
    char name[] = "/tmp/pelltide_fuzz_attachments_XXXXXX";
    directory = ::mkdtemp(name);
    cache = mr::Feature_cache::create(directory + "/cache.geodatabase", false);
    cache->insert_data_source(std::make_shared<Kaldo_pelltide::Common::JSON_object>(attachment_infos_layer_), 0);
    mr::Feature_cache::Data_source::Field_values values;
    values["NOTE"] = std::string("parent");
    row = cache->get_data_sources().front()->insert_row_(values, false);
  }
  ~Attachment_infos_fixture_() {
    cache.reset();
    for (const char* suffix : {"-wal", "-shm", ""}) std::remove((directory + "/cache.geodatabase" + suffix).c_str());
    ::rmdir(directory.c_str());
  }
};

Attachment_infos_fixture_& attachment_infos_fixture_() {
  static Attachment_infos_fixture_ fixture;
  return fixture;
}

std::size_t attachment_infos_count_(mr::Feature_cache::Data_source& source, long long row) {
  Kaldo_pelltide::Geodatabase::Cursor parent = source.query(std::vector<long long>{row});
  if (!parent.next()) __builtin_trap();
  return parent.get_attachments().size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Kaldo_pelltide::Fuzz::Watchdog_guard guard(10);
  Attachment_infos_fixture_& fixture = attachment_infos_fixture_();
  mr::Feature_cache::Data_source& source = *fixture.cache->get_data_sources().front();
  const std::string text(reinterpret_cast<const char*>(data), size);
  mr::Feature_cache::Transaction rolled_back(fixture.cache);
  bool failed = false;
  try {
    Kaldo_pelltide::Common::JSON_parser parser(text);
    source.import_attachment_infos(parser, fixture.row);
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>&) {
    failed = true;
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::JSON_exception>&) {
    failed = true;
  } catch (const Kaldo_pelltide::Geodatabase::geodatabase_error&) {
    failed = true;
  }
  if (failed && attachment_infos_count_(source, fixture.row) != 0) __builtin_trap();
  return 0;
}
