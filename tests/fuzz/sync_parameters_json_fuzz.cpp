// Fuzzes the sync parameters JSON a Java app hands the replica natives: any
// text is read in the full and in the brief (internal) form; a document
// accepted must write back in its form as JSON that reads again to the same
// record, and the edit results JSON of errors carrying its texts must be
// JSON too. The reader's refusals, its refusal of a text that does not
// parse (text after the root included) and "invalid uuid string" are
// expected outcomes; the parser's own exception escaping is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/json_value.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "jni/bridge/caller_json.h"
#include "jni/geodatabase/sync_parameters_json.h"

namespace {

using namespace Kaldo_pelltide;

bool sync_parameters_same_(const Geodatabase::Sync_replica_info& a, const Geodatabase::Sync_replica_info& b) {
  if (a.replica_id != b.replica_id || a.replica_server_gen != b.replica_server_gen ||
      a.replica_client_gen != b.replica_client_gen || a.sync_model != b.sync_model ||
      a.layers.size() != b.layers.size()) {
    return false;
  }
  // Directions are compared as written: a number outside the tokens reads back as none.
  for (std::size_t i = 0; i < a.layers.size(); ++i) {
    const auto& x = a.layers[i];
    const auto& y = b.layers[i];
    if (x.layer_id != y.layer_id || x.server_gen != y.server_gen || x.client_gen != y.client_gen ||
        x.name != y.name || x.is_attachment != y.is_attachment || x.sync_direction != y.sync_direction) {
      return false;
    }
  }
  return a.sync_direction == b.sync_direction;
}

// What the brief form carries: the replica's members and, per layer, its
// id, generation and direction.
bool brief_sync_parameters_same_(const Geodatabase::Sync_replica_info& a, const Geodatabase::Sync_replica_info& b) {
  if (a.replica_id != b.replica_id || a.replica_server_gen != b.replica_server_gen ||
      a.replica_client_gen != b.replica_client_gen || a.sync_model != b.sync_model ||
      a.sync_direction != b.sync_direction || a.layers.size() != b.layers.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.layers.size(); ++i) {
    const auto& x = a.layers[i];
    const auto& y = b.layers[i];
    if (x.layer_id != y.layer_id || x.server_gen != y.server_gen || x.sync_direction != y.sync_direction) return false;
  }
  return true;
}

void fuzz_brief_sync_parameters_(const std::string& text) {
  using Pelltide_java::Sync_parameters_form;
  using Pelltide_java::Sync_parameters_refusal;
  Geodatabase::Sync_replica_info info;
  try {
    if (Pelltide_java::read_sync_parameters(text, info, Sync_parameters_form::brief) != Sync_parameters_refusal::none) {
      return;
    }
  } catch (const Pelltide_java::Caller_json_refusal&) {
    return;
  } catch (const std::runtime_error&) {
    return;
  }
  const std::string written = Pelltide_java::sync_parameters_to_json(info, Sync_parameters_form::brief);
  Geodatabase::Sync_replica_info again;
  if (Pelltide_java::read_sync_parameters(written, again, Sync_parameters_form::brief) != Sync_parameters_refusal::none ||
      !brief_sync_parameters_same_(info, again)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz_brief_sync_parameters_(text);
  Geodatabase::Sync_replica_info info;
  try {
    if (!Pelltide_java::read_sync_parameters(text, info)) return 0;
  } catch (const Pelltide_java::Caller_json_refusal&) {
    return 0;
  } catch (const std::runtime_error&) {
    return 0;
  }
  const std::string written = Pelltide_java::sync_parameters_to_json(info);
  Geodatabase::Sync_replica_info again;
  if (!Pelltide_java::read_sync_parameters(written, again) || !sync_parameters_same_(info, again)) std::abort();
  std::vector<Geodatabase::Sync_error> errors;
  for (const auto& layer : info.layers) {
    errors.emplace_back(info.replica_id, layer.server_gen, layer.name, layer.name, layer.layer_id,
                        static_cast<std::int16_t>(layer.client_gen), layer.is_attachment);
    errors.back().parent_table_name = layer.name;
  }
  // Throws a JSON_exception (and so fails the run) when the text is no JSON.
  const Common::JSON_array results(Pelltide_java::edit_results_to_json(errors, info));
  if (results.size() != errors.size()) std::abort();
  return 0;
}
