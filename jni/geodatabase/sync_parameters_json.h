// The sync parameters JSON of a replica (identity, model, direction,
// generations, one object per dataset) written from and read into the
// engine's Sync_replica_info, and the edit results JSON of a server delta
// synchronisation. Every text value is written escaped.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "geodatabase/schema/sync_dataset_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
struct Sync_error;
struct Sync_replica_info;
}  // namespace Geodatabase

namespace Pelltide_java {

/// The quoted token of a direction ("\"bidirectional\"" … "\"none\""); ""
/// for a number outside 0 to 4.
std::string sync_direction_to_json(int direction);
/// "bidirectional", "upload", "download" and "snapshot" give 0 to 3; any
/// other text (exact case) gives 4.
Geodatabase::Sync_direction sync_direction_from_text(const std::string& text);

/// The full document, and the short one of the internal class whose layer
/// objects hold only "id", "serverGen" and "syncDirection".
enum class Sync_parameters_form { full, brief };

/// Why a document was refused.
enum class Sync_parameters_refusal { none, not_an_object, invalid };

/// The document of the record, without white space; "syncLayers" only when
/// the record has layers.
std::string sync_parameters_to_json(const Geodatabase::Sync_replica_info& info,
                                    Sync_parameters_form form = Sync_parameters_form::full);

/// Reads the document into `info` (reset to the defaults first). False,
/// with `info` at the defaults, when a member has the wrong type, a layer
/// object lacks a member, or the document is not an object; "invalid uuid
/// string" (std::runtime_error) passes on, and a text that does not parse
/// (text after the root included) throws Caller_json_refusal "The sync
/// parameters are not valid JSON: <the parser's message and position>"
/// (caller_json.h), `info` at the defaults.
bool read_sync_parameters(const std::string& text, Geodatabase::Sync_replica_info& info);
/// The same in either form, telling why a document was refused. A brief
/// layer object must end right after its "syncDirection".
Sync_parameters_refusal read_sync_parameters(const std::string& text, Geodatabase::Sync_replica_info& info,
                                             Sync_parameters_form form);

/// Reads the Java document into `info` (reset to the defaults first). True
/// when it was read completely; raises "Invalid JSON." and returns false
/// when a member has the wrong type, a layer object lacks a member, or the
/// document is not an object. "invalid uuid string" (std::runtime_error)
/// and the refusal of a text that does not parse pass on.
bool sync_parameters_from_json(JNIEnv* env, jstring json, Geodatabase::Sync_replica_info& info);

/// The edit results JSON: one object per error in order, with the layer id
/// of its table as the replica's per-layer records name it.
std::string edit_results_to_json(const std::vector<Geodatabase::Sync_error>& errors,
                                 const Geodatabase::Sync_replica_info& info);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
