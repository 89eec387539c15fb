/*
 * Writes a replica's sync parameters as JSON, reads them back, and lists the errors of a delta
 * synchronisation as JSON. Reading runs on a pull parser: helpers that meet a token of the wrong
 * kind throw a private type, and read_sync_parameters turns that into a refusal code after
 * resetting the caller's record. Top-level members may come in any order, but those of a layer
 * object are expected in the order in which sync_parameters_to_json writes them, so reader and
 * writer must change together. Both sides share one table of direction tokens, and no state
 * outlives a call.
 */
#include "jni/geodatabase/sync_parameters_json.h"

#include <boost/uuid/string_generator.hpp>
#include <map>
#include <memory>

#include "common/json_exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "jni/bridge/caller_json.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/settings/map_utilities.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

// The position of a token is its direction number: the writers index the table and
// sync_direction_from_text searches it. Reordering it would change the meaning of numbers already
// stored.
const char* const sync_direction_tokens_[] = {"bidirectional", "upload", "download", "snapshot", "none"};

// The wording for the refusal of a text that does not parse, as in "The sync parameters are not
// valid JSON".
const Caller_json sync_parameters_text_{"The sync parameters", "a JSON object", "are"};

// Thrown by the reader to stop at a member of the wrong kind; turned into
// "Invalid JSON." before anything is stored.
struct Sync_parameters_invalid_ {};
// Thrown when the document is no object.
struct Sync_parameters_not_object_ {};

using Token_ = Common::JSON_iterator::JSON_token;

// The throw leaves all nested readers at once, so none of them has to hand a failure back to its
// caller.
void sync_parameters_expect_(bool ok) {
  if (!ok) throw Sync_parameters_invalid_{};
}

// The parser has separate tokens for 32 and 64 bit integers, and ids and generations may arrive as
// either.
bool sync_parameters_is_integer_(Token_ token) {
  return token == Common::JSON_iterator::int32_value || token == Common::JSON_iterator::int64_value;
}

// Moves on to the next token, so the parser must stand on the member's name. The value is read in
// 64 bits whichever integer token it came as.
long long sync_parameters_integer_(Common::JSON_parser& parser) {
  sync_parameters_expect_(sync_parameters_is_integer_(parser.next_token()));
  return parser.current_int64_value();
}

// Also expects the parser on the member's name. A number, a boolean or null in place of the text
// makes the whole document invalid.
std::string sync_parameters_string_(Common::JSON_parser& parser) {
  sync_parameters_expect_(parser.next_token() == Common::JSON_iterator::string_value);
  return parser.current_string();
}

// One layer object, the parser on its start: the six members (the brief
// form's three) in their order, others skipped on the way. After the full
// form's members anything up to the end is ignored; the brief form's end
// must follow its last member.
Geodatabase::Sync_layer_info sync_parameters_layer_(Common::JSON_parser& parser, Sync_parameters_form form) {
  Geodatabase::Sync_layer_info layer;
  // Searches forward only. With "serverGen" written before "id", the search for "id" passes over
  // it, the later search for "serverGen" fails, and the document is invalid.
  const auto member = [&](const char* name) { sync_parameters_expect_(Map_renderer::skip_json(parser, name)); };
  member("id");
  layer.layer_id = sync_parameters_integer_(parser);
  member("serverGen");
  layer.server_gen = sync_parameters_integer_(parser);
  if (form == Sync_parameters_form::brief) {
    member("syncDirection");
    layer.sync_direction = sync_direction_from_text(sync_parameters_string_(parser));
    // The brief form has no loop over further members, so the end is fetched here with next_token.
    // Any member after "syncDirection" is refused.
    sync_parameters_expect_(parser.next_token() == Common::JSON_iterator::end_object);
    return layer;
  }
  member("clientGen");
  layer.client_gen = sync_parameters_integer_(parser);
  member("syncDirection");
  layer.sync_direction = sync_direction_from_text(sync_parameters_string_(parser));
  member("name");
  layer.name = sync_parameters_string_(parser);
  member("isAttachment");
  // The flag is a JSON text, as the writer puts it. The text "true" sets it and other texts clear
  // it, while a bare JSON true is no string and is refused.
  layer.is_attachment = sync_parameters_string_(parser) == "true";
  while (parser.next_token() == Common::JSON_iterator::field_name) {
    // The first call moves from the name to its value, and skip_children then passes over a nested
    // object or array, so that names inside it are not taken for members of the layer.
    parser.next_token();
    parser.skip_children();
  }
  // The loop has already fetched the token that ended it, so this looks at the current token and
  // must not fetch another.
  sync_parameters_expect_(parser.current_token() == Common::JSON_iterator::end_object);
  return layer;
}

// A document that is no object (a bare number the parser refuses at once
// among them) is invalid; later syntax errors pass on.
void sync_parameters_start_(Common::JSON_parser& parser) {
  // Keeps a value other than start_object if the first fetch throws, so that case ends in the same
  // refusal as a root of another kind.
  Token_ first = Common::JSON_iterator::end_of_data;
  try {
    first = parser.next_token();
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
  }
  if (first != Common::JSON_iterator::start_object) throw Sync_parameters_not_object_{};
}

// Members that are absent leave the record as it was, which is at its defaults when called from
// read_sync_parameters. A repeated plain member overwrites the earlier value, whereas a repeated
// "syncLayers" appends its layers.
void sync_parameters_read_(Common::JSON_parser& parser, Geodatabase::Sync_replica_info& info,
                           Sync_parameters_form form) {
  sync_parameters_start_(parser);
  while (parser.next_token() == Common::JSON_iterator::field_name) {
    const std::string name = parser.current_string();
    if (name == "replicaID") {
      // The generator throws std::runtime_error for a text that is no UUID. None of the private
      // refusal types covers it, so it is not reported as a refusal code.
      info.replica_id = boost::uuids::string_generator()(sync_parameters_string_(parser));
    } else if (name == "replicaServerGen") {
      info.replica_server_gen = sync_parameters_integer_(parser);
    } else if (name == "replicaClientGen") {
      info.replica_client_gen = sync_parameters_integer_(parser);
    } else if (name == "syncDirection") {
      info.sync_direction = sync_direction_from_text(sync_parameters_string_(parser));
    } else if (name == "syncModel") {
      // Only the exact text "perReplica" selects that model; every other text is read as per
      // layer.
      info.sync_model =
          sync_parameters_string_(parser) == "perReplica" ? Geodatabase::per_replica : Geodatabase::per_layer;
    } else if (name == "syncLayers") {
      sync_parameters_expect_(parser.next_token() == Common::JSON_iterator::start_array);
      while (parser.next_token() == Common::JSON_iterator::start_object) {
        info.layers.push_back(sync_parameters_layer_(parser, form));
      }
      // The loop stops at the first token that does not start an object. For [{…},7] that is the
      // number, which fails here instead of being dropped.
      sync_parameters_expect_(parser.current_token() == Common::JSON_iterator::end_array);
    } else {
      // Unknown members are passed over with their whole value, so a document with additional
      // top-level members can still be read.
      parser.next_token();
      parser.skip_children();
    }
  }
}

void sync_parameters_add_(Common::JSON_writer& writer, const char* name, const std::string& value) {
  writer.add_field_name(name);
  writer.add_string(value);
}

// Ids, generations and error codes all go through this 64 bit form, so large values are not
// narrowed.
void sync_parameters_add_(Common::JSON_writer& writer, const char* name, long long value) {
  writer.add_field_name(name);
  writer.add_int64(value);
}

void sync_parameters_add_direction_(Common::JSON_writer& writer, int direction) {
  // A stored number outside the tokens has no token; "none" keeps the
  // document readable, and the reader takes every unknown text as none.
  writer.add_field_name("syncDirection");
  // Direction 2 gives "download", while 7 gives "none" and is therefore read back as 4.
  writer.add_string(direction >= 0 && direction <= 4 ? sync_direction_tokens_[direction] : "none");
}

}  // namespace

std::string sync_direction_to_json(int direction) {
  if (direction < 0 || direction > 4) return std::string();
  return std::string("\"") + sync_direction_tokens_[direction] + "\"";
}

// The loop leaves out the last token on purpose: "none" and unknown texts both end in the return
// of 4.
Geodatabase::Sync_direction sync_direction_from_text(const std::string& text) {
  for (int i = 0; i < 4; ++i) {
    if (text == sync_direction_tokens_[i]) return static_cast<Geodatabase::Sync_direction>(i);
  }
  return static_cast<Geodatabase::Sync_direction>(4);
}

std::string sync_parameters_to_json(const Geodatabase::Sync_replica_info& info, Sync_parameters_form form) {
  using Cache = Map_renderer::Feature_cache;
  Common::JSON_writer writer;
  writer.start_object();
  sync_parameters_add_(writer, "replicaID", Cache::guid_to_string(info.replica_id));
  sync_parameters_add_(writer, "replicaServerGen", static_cast<long long>(info.replica_server_gen));
  sync_parameters_add_(writer, "replicaClientGen", static_cast<long long>(info.replica_client_gen));
  sync_parameters_add_direction_(writer, info.sync_direction);
  sync_parameters_add_(writer, "syncModel",
                       std::string(info.sync_model == Geodatabase::per_layer ? "perLayer" : "perReplica"));
  // A record without layers has no "syncLayers" member at all, not an empty array. The reader
  // gives an empty list for either.
  if (!info.layers.empty()) {
    writer.add_field_name("syncLayers");
    writer.start_array();
    for (const auto& layer : info.layers) {
      writer.start_object();
      sync_parameters_add_(writer, "id", static_cast<long long>(layer.layer_id));
      sync_parameters_add_(writer, "serverGen", static_cast<long long>(layer.server_gen));
      // A brief layer ends right after its direction because the brief reader accepts nothing
      // behind it.
      if (form == Sync_parameters_form::brief) {
        sync_parameters_add_direction_(writer, layer.sync_direction);
        writer.end_object();
        continue;
      }
      sync_parameters_add_(writer, "clientGen", static_cast<long long>(layer.client_gen));
      sync_parameters_add_direction_(writer, layer.sync_direction);
      sync_parameters_add_(writer, "name", layer.name);
      sync_parameters_add_(writer, "isAttachment", std::string(layer.is_attachment ? "true" : "false"));
      writer.end_object();
    }
    writer.end_array();
  }
  writer.end_object();
  return writer.get_JSON_string();
}

Sync_parameters_refusal read_sync_parameters(const std::string& text, Geodatabase::Sync_replica_info& info,
                                             Sync_parameters_form form) {
  // Values left in the record from earlier use must not show through for members the document
  // omits.
  info = Geodatabase::Sync_replica_info();
  try {
    reading_caller_json(sync_parameters_text_, text, [&] {
      // The shared pointer has an empty owner and merely points at text, so nothing is copied or
      // deleted. This holds because the parser ends with this block, while the caller's text lives
      // on.
      Common::JSON_parser parser(std::shared_ptr<const std::string>(std::shared_ptr<const void>(), &text));
      sync_parameters_read_(parser, info, form);
      // The reader stops at the end of the root object, so text behind it has to be looked for
      // separately.
      finish_caller_root(parser, text);
    });
  } catch (const Caller_json_refusal&) {
    // Members read before the failure are already in the record; the reset keeps a caller from
    // using half a document.
    info = Geodatabase::Sync_replica_info();
    throw;
  } catch (const Sync_parameters_invalid_&) {
    info = Geodatabase::Sync_replica_info();
    return Sync_parameters_refusal::invalid;
  } catch (const Sync_parameters_not_object_&) {
    info = Geodatabase::Sync_replica_info();
    return Sync_parameters_refusal::not_an_object;
  }
  return Sync_parameters_refusal::none;
}

// Folds both refusal codes into false. A text that does not parse still leaves as
// Caller_json_refusal.
bool read_sync_parameters(const std::string& text, Geodatabase::Sync_replica_info& info) {
  return read_sync_parameters(text, info, Sync_parameters_form::full) == Sync_parameters_refusal::none;
}

bool sync_parameters_from_json(JNIEnv* env, jstring json, Geodatabase::Sync_replica_info& info) {
  // A null Java string is read as an empty text, which holds no object and so ends in the
  // exception below.
  if (read_sync_parameters(json != nullptr ? jstring_to_string(env, json) : std::string(), info)) return true;
  throw_java_runtime_exception(env, "Invalid JSON.");
  return false;
}

std::string edit_results_to_json(const std::vector<Geodatabase::Sync_error>& errors,
                                 const Geodatabase::Sync_replica_info& info) {
  using Cache = Map_renderer::Feature_cache;
  // Per layer id: its table and its attachment table, as the last record
  // of each kind names them.
  std::map<long long, std::pair<std::string, std::string>> tables;
  for (const auto& layer : info.layers) {
    // Creates the entry on first sight of a layer id. A layer's table and its attachment table
    // come as two records with the same id, told apart by is_attachment.
    auto& names = tables[layer.layer_id];
    (layer.is_attachment ? names.second : names.first) = layer.name;
  }
  std::map<std::string, long long> layer_of_table;
  for (const auto& entry : tables) {
    // Turns the map round so that an error's table name finds its layer id. If layer 3 has table A
    // and attachment table B, both names give 3. Since emplace keeps an existing entry and ids are
    // visited in ascending order, a later layer 5 that also names A does not replace 3.
    if (!entry.second.second.empty()) layer_of_table.emplace(entry.second.second, entry.first);
    if (!entry.second.first.empty()) layer_of_table.emplace(entry.second.first, entry.first);
  }
  Common::JSON_writer writer;
  writer.start_array();
  for (const auto& error : errors) {
    writer.start_object();
    writer.add_field_name("changeType");
    writer.add_int32(error.change_type);
    const auto layer = layer_of_table.find(error.table_name);
    // A table that no layer record names has no "layerId" member, so readers must not count on it.
    if (layer != layer_of_table.end()) sync_parameters_add_(writer, "layerId", layer->second);
    sync_parameters_add_(writer, "tableName", error.table_name);
    // For an attachment, object_id and global_id are those of the attachment itself, and the
    // feature it belongs to is given by the parent members. Other rows use the plain names
    // "objectId" and "globalId".
    if (error.is_attachment) {
      sync_parameters_add_(writer, "parentObjectId", static_cast<long long>(error.parent_object_id));
      sync_parameters_add_(writer, "parentGlobalId", Cache::guid_to_string(error.parent_global_id));
      sync_parameters_add_(writer, "attachmentObjectId", static_cast<long long>(error.object_id));
      sync_parameters_add_(writer, "attachmentGlobalId", Cache::guid_to_string(error.global_id));
      sync_parameters_add_(writer, "parentTableName", error.parent_table_name);
    } else {
      sync_parameters_add_(writer, "objectId", static_cast<long long>(error.object_id));
      sync_parameters_add_(writer, "globalId", Cache::guid_to_string(error.global_id));
    }
    writer.add_field_name("error");
    writer.start_object();
    sync_parameters_add_(writer, "code", static_cast<long long>(error.error_code));
    sync_parameters_add_(writer, "description", error.description);
    writer.end_object();
    writer.end_object();
  }
  writer.end_array();
  return writer.get_JSON_string();
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
