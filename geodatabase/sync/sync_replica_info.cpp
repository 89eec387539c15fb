/*
 * Translates between the stored replica definition and a flat record, and answers direction and
 * lookup questions about a definition. Reading copies values out; writing back compares first,
 * stores only differences and reports whether there were any. Per layer, changes are made in a
 * working copy of the datasets and reach the definition through alter_sync_dataset. Service URL,
 * sync model and geometry travel outward only. A lookup by name that finds no dataset gives a
 * fixed answer, not an error.
 */
#include "geodatabase/sync/sync_replica_info.h"

#include "common/date_time.h"
#include "geodatabase/schema/sync_replica_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

bool sync_info_uploads_(Sync_direction direction) { return direction == bidirectional || direction == upload; }

bool sync_info_downloads_(Sync_direction direction) {
  return direction == bidirectional || direction == download || direction == snapshot;
}

// Sets `field` to `value`; true when that changed it.
template <class T>
bool sync_info_assign_(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

Sync_replica_info get_sync_replica_info_from_replica_def(Sync_replica_definition& definition) {
  Sync_replica_info info;
  info.replica_id = definition.replica_guid;
  info.replica_server_gen = definition.server_gen;
  // The record carries the acknowledged upload moment, not client_upload_gen, so an upload still
  // waiting for its acknowledgement can't be seen in it.
  info.replica_client_gen = definition.client_acknowledge_upload_gen;
  info.sync_direction = definition.direction;
  info.sync_model = definition.sync_model;
  info.service_url = definition.service_name;
  info.geometry = definition.replica_geometry.get_geometry();
  info.layers.reserve(definition.datasets.size());
  for (const Sync_dataset_definition& dataset : definition.datasets) {
    Sync_layer_info layer;
    layer.layer_id = dataset.layer_id;
    layer.server_gen = dataset.server_gen;
    layer.client_gen = dataset.client_acknowledge_upload_gen;
    layer.name = dataset.get_name();
    layer.sync_direction = dataset.direction;
    layer.is_attachment = dataset.is_attachment;
    info.layers.push_back(std::move(layer));
  }
  return info;
}

bool update_replica_def_from_sync_replica_info(Sync_replica_definition& definition, const Sync_replica_info& info) {
  bool changed = sync_info_assign_(definition.replica_guid, info.replica_id);
  if (definition.sync_model == per_layer) {
    // `main` and `attachment` point into this copy, so alter_sync_dataset can change the
    // definition's own list without leaving them dangling. A later record for the same dataset is
    // compared with what an earlier one wrote here.
    std::vector<Sync_dataset_definition> datasets = definition.datasets;
    for (const Sync_layer_info& layer : info.layers) {
      Sync_dataset_definition* main = nullptr;
      Sync_dataset_definition* attachment = nullptr;
      for (Sync_dataset_definition& dataset : datasets) {
        if (main == nullptr && !dataset.is_attachment && dataset.get_name() == layer.name) main = &dataset;
        if (attachment == nullptr && dataset.is_attachment && dataset.layer_id == layer.layer_id) {
          attachment = &dataset;
        }
      }
      if (main == nullptr) continue;
      bool layer_changed = false;
      // The main dataset's value alone decides whether there is a change; the attachment dataset
      // then takes the same value. With main at generation 5, a record of 8 sets both to 8, while
      // a record of 5 touches neither.
      const auto apply = [&](auto member, const auto& value) {
        if (main->*member == value) return;
        main->*member = value;
        if (attachment != nullptr) attachment->*member = value;
        layer_changed = true;
      };
      apply(&Sync_dataset_definition::direction, layer.sync_direction);
      apply(&Sync_dataset_definition::server_gen, layer.server_gen);
      apply(&Sync_dataset_definition::client_acknowledge_upload_gen, layer.client_gen);
      if (!layer_changed) continue;
      changed = true;
      definition.alter_sync_dataset(*main);
      if (attachment != nullptr) definition.alter_sync_dataset(*attachment);
    }
    return changed;
  }
  // `|=` evaluates its right side even when `changed` is already true; a short-circuiting `||`
  // would skip the assignment.
  changed |= sync_info_assign_(definition.direction, info.sync_direction);
  // Any difference counts, a lower generation included. Applying the same record twice leaves
  // last_sync_date alone the second time.
  if (definition.server_gen != info.replica_server_gen) {
    definition.last_sync_date = Common::Date_time::now();
    definition.server_gen = info.replica_server_gen;
    changed = true;
  }
  changed |= sync_info_assign_(definition.client_acknowledge_upload_gen, info.replica_client_gen);
  return changed;
}

bool can_upload(const Sync_replica_definition& definition) { return sync_info_uploads_(definition.direction); }
bool can_download(const Sync_replica_definition& definition) { return sync_info_downloads_(definition.direction); }
bool can_upload(const Sync_dataset_definition& dataset) { return sync_info_uploads_(dataset.direction); }
bool can_download(const Sync_dataset_definition& dataset) { return sync_info_downloads_(dataset.direction); }

bool can_download(const Sync_replica_definition& definition, const std::string& name) {
  // Under the per-replica model the name isn't looked up, so a table unknown to the replica gets
  // the replica's answer too.
  if (definition.sync_model == per_replica) return can_download(definition);
  const Sync_dataset_definition* dataset = find_sync_dataset(definition, name);
  return dataset != nullptr && can_download(*dataset);
}

std::pair<std::int64_t, std::int64_t> get_layer_id_server_gen(const Sync_replica_definition& definition,
                                                              const std::string& name) {
  const Sync_dataset_definition* dataset = find_sync_dataset(definition, name);
  if (dataset == nullptr) return {-1, 0};
  return {dataset->layer_id, dataset->server_gen};
}

bool is_attachment_table(const Sync_replica_definition& definition, const std::string& name) {
  const Sync_dataset_definition* dataset = find_sync_dataset(definition, name);
  return dataset != nullptr && dataset->is_attachment;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
