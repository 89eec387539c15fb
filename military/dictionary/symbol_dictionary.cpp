// Symbol_dictionary: the registry of dictionaries by path, the selection of
// a rule engine for an identifier and the fallbacks with their log lines.
#include "military/dictionary/symbol_dictionary.h"

#include <fstream>

#include "military/dictionary/appendix_line_area_rule_engines.h"
#include "military/dictionary/appendix_point_rule_engines.h"
#include "military/dictionary/dictionary_data_provider.h"
#include "military/dictionary/dictionary_search_helper.h"
#include "military/dictionary/military_constants.h"
#include "platform/log/android_log.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

namespace {

using Platform::Android_log_priority;

// Opens dictionary files, keeps one shared dictionary per path, and answers symbol lookups through
// the rule engines and the data provider. get_instance runs init, which opens the provider first,
// then builds the search helper and the engines on top of it. An identifier lookup picks the first
// engine that accepts the identifier, lets it produce ids, and reads the JSON or name for those
// ids from the provider. When no engine fits, the geometry and JSON id lookups fall back to point
// values. The registry is guarded by one mutex, while the search calls work on a helper that all
// holders of a dictionary share.
std::string symbol_dictionary_upper_(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

// The geometry and JSON id lookups check this length before choosing an engine, so the modifier
// positions 11 and 12 exist by the time the rules read them.
constexpr std::size_t symbol_dictionary_id_length_ = 15;

}  // namespace

Common::Mutex Symbol_dictionary::ms_instance_mutex;

// The function-local static is built on first use, so it is ready even for a call made during
// static initialisation. Callers hold ms_instance_mutex while they use the returned reference.
std::map<std::string, std::shared_ptr<Symbol_dictionary>>& Symbol_dictionary::ms_active_dictionaries() {
  static std::map<std::string, std::shared_ptr<Symbol_dictionary>> dictionaries;
  return dictionaries;
}

void Symbol_dictionary::database_field_enum_to_string(Database_field field, std::ostringstream& out) {
  // The order must follow the numeric values of Database_field: value 4 selects "GeometryType". A
  // column added here also needs the bound below raised.
  static const char* const columns[] = {"Name", "SymbolID", "StyleFile", "Category", "GeometryType", "Tags",
                                        "GeometryConversionType"};
  const int index = static_cast<int>(field);
  if (index >= 0 && index <= 6) out << columns[index];
}

std::shared_ptr<Symbol_dictionary> Symbol_dictionary::get_instance(const std::string& path) {
  std::string ignored;
  return get_instance(path, ignored);
}

std::shared_ptr<Symbol_dictionary> Symbol_dictionary::get_instance(const std::string& path, std::string& failure) {
  // Held through init as well, so two threads asking for the same path cannot open it twice;
  // requests for other paths wait meanwhile.
  Common::Mutex_lock lock(ms_instance_mutex);
  auto& dictionaries = ms_active_dictionaries();
  // Paths are compared as plain text, so two spellings of one file give two dictionaries.
  const auto found = dictionaries.find(path);
  if (found != dictionaries.end()) return found->second;
  auto dictionary = std::make_shared<Symbol_dictionary>();
  // A dictionary that fails to open is not registered, so a later call with the same path tries
  // again.
  if (!dictionary->init(path)) {
    failure = dictionary->open_failure_;
    return nullptr;
  }
  // The registry keeps its own reference, so the dictionary stays open after callers drop theirs.
  dictionaries.emplace(path, dictionary);
  return dictionary;
}

std::shared_ptr<Symbol_dictionary> Symbol_dictionary::get_instance_by_name(const std::string& name) {
  Common::Mutex_lock lock(ms_instance_mutex);
  const std::string wanted = symbol_dictionary_upper_(name);
  // Entries are visited in path order; if two dictionaries have the same name, the one with the
  // lower path is returned.
  for (const auto& entry : ms_active_dictionaries()) {
    if (symbol_dictionary_upper_(entry.second->name()) == wanted) return entry.second;
  }
  return nullptr;
}

Symbol_dictionary::Symbol_dictionary() = default;

Symbol_dictionary::~Symbol_dictionary() {
  // The search helper was built on the raw provider pointer, so it goes before the provider does.
  search_.reset();
  provider_.reset();
  engines_.clear();
}

bool Symbol_dictionary::init(const std::string& path) {
  // The path is tested first, so a missing file is reported with its path and no provider is
  // created.
  if (path.empty() || !file_exists(path.c_str())) {
    open_failure_ = Military::could_not_open_database + path;
    return false;
  }
  database_path_ = path;
  provider_.reset(new Dictionary_data_provider());
  // A file that does not open, or is damaged or foreign, makes no dictionary:
  // it would answer lookups with nothing or wrongly. The provider has logged
  // why.
  if (!provider_->set_database_source(path)) {
    open_failure_ = provider_->open_failure();
    // Dropping the provider puts the object back in its unopened state, in which the lookups that
    // test provider_ give empty or false results.
    provider_.reset();
    database_path_.clear();
    return false;
  }
  search_.reset(new Dictionary_search_helper(provider_.get()));
  // Comes after the open because the choice of engines depends on the standard name read from the
  // file.
  Dictionary_configurator::configure_dictionary_from_settings(this);
  return true;
}

std::string Symbol_dictionary::name() const { return provider_ ? provider_->standard_name() : std::string(); }

std::string Symbol_dictionary::version() const { return provider_ ? provider_->version() : std::string(); }

std::string Symbol_dictionary::dictionary_database_path() const { return database_path_; }

Symbol_rule_engine* Symbol_dictionary::select_engine(const std::string& symbol_id) {
  // Stops here because an engine's geometry test reads position 1 with at(), which throws on an
  // empty identifier.
  if (symbol_id.empty()) return nullptr;
  // The first match wins, so the order in which the engines were added settles any overlap. The
  // returned pointer stays owned by the dictionary.
  for (const auto& engine : engines_) {
    if (engine && engine->is_symbol_id_valid_for_engine(symbol_id)) return engine.get();
  }
  Platform::android_log_write(Android_log_priority::warn, Military::log_tag, "Could not select a correct rule engine.");
  return nullptr;
}

void Symbol_dictionary::symbol_id_to_geometry_type(const std::string& symbol_id, std::string& geometry_type) {
  if (symbol_id.size() != symbol_dictionary_id_length_) {
    Platform::android_log_print(Android_log_priority::warn, Military::log_tag,
                                "Warning: %s  : SIDC does not contain 15 characters. Treating as Point",
                                symbol_id.c_str());
    geometry_type = Military::point_geometry;
    return;
  }
  // The rules compare against capital letters, so the engine is both chosen and asked with the
  // upper-cased text; the log lines show the text as given.
  const std::string upper = symbol_dictionary_upper_(symbol_id);
  Symbol_rule_engine* engine = select_engine(upper);
  geometry_type = engine ? engine->get_geometry_type(upper) : std::string(Military::point_geometry);
}

void Symbol_dictionary::symbol_id_to_geometry_conversion_type(const std::string& symbol_id,
                                                              std::string& conversion_type) {
  if (symbol_id.size() != symbol_dictionary_id_length_) {
    Platform::android_log_print(
        Android_log_priority::warn, Military::log_tag,
        "Warning: %s : SIDC does not contain 15 characters. Treating GeometryConversionType as GCT_Point",
        symbol_id.c_str());
    conversion_type = Military::gct_point;
    return;
  }
  const std::string upper = symbol_dictionary_upper_(symbol_id);
  // The same engine choice as for the geometry type, so both answers come from the same rules;
  // without an engine the result is "GCT_Point".
  Symbol_rule_engine* engine = select_engine(upper);
  conversion_type = engine ? engine->get_geometry_conversion_type(upper) : std::string(Military::gct_point);
}

void Symbol_dictionary::symbol_id_to_json_ids(const std::string& symbol_id, std::vector<std::string>& json_ids) {
  json_ids.clear();
  if (symbol_id.size() != symbol_dictionary_id_length_) {
    Platform::android_log_print(Android_log_priority::info, Military::log_tag,
                                "Warning: %s : SIDC does not contain 15 characters", symbol_id.c_str());
    json_ids.emplace_back(Military::unknown_point_json_id);
    return;
  }
  const std::string upper = symbol_dictionary_upper_(symbol_id);
  std::vector<std::string> ids;
  // Without an engine ids stays empty and the test below supplies the unknown point id, so the
  // caller gets at least one id.
  if (Symbol_rule_engine* engine = select_engine(upper)) ids = engine->get_json_ids(upper);
  if (ids.empty()) {
    Platform::android_log_print(Android_log_priority::warn, Military::log_tag, "Warning: get_json_ids empty for %s",
                                symbol_id.c_str());
    ids.emplace_back(Military::unknown_point_json_id);
  }
  json_ids.insert(json_ids.end(), ids.begin(), ids.end());
}

void Symbol_dictionary::symbol_id_to_json(const std::string& symbol_id, std::vector<std::string>& jsons) {
  jsons.clear();
  std::vector<std::string> ids;
  symbol_id_to_json_ids(symbol_id, ids);
  for (const auto& id : ids) {
    std::string json;
    // One entry is pushed per id, even when its JSON is empty, so jsons stays parallel to the ids
    // of symbol_id_to_json_ids.
    json_id_to_json(id, json);
    jsons.push_back(std::move(json));
  }
}

std::string Symbol_dictionary::symbol_id_to_json_id(const std::string& symbol_id) {
  Symbol_rule_engine* engine = select_engine(symbol_id);
  // Gives the central icon id alone, without modifier ids; an empty string means that no engine
  // accepted the identifier.
  return engine ? engine->symbold_id_to_central_icon_id(symbol_id) : std::string();
}

bool Symbol_dictionary::symbol_id_to_name(const std::string& symbol_id, std::string& name) {
  name.clear();
  if (!provider_) return false;
  // Names are stored per central icon, so identifiers that differ only in their modifiers get the
  // same name.
  const std::string id = symbol_id_to_json_id(symbol_id);
  if (id.empty()) return false;
  name = provider_->get_json_field(id, Military::name_field);
  return !name.empty();
}

bool Symbol_dictionary::symbol_name_to_id(const std::string& name, std::string& symbol_id) {
  if (!provider_) return false;
  // Cleared before the query so that a value left by the caller cannot pass for a match. Without a
  // provider it is left as it was.
  symbol_id.clear();
  provider_->get_symbol_attribute(name, Military::symbol_id_field, symbol_id);
  return !symbol_id.empty();
}

void Symbol_dictionary::json_id_to_json(const std::string& json_id, std::string& json) {
  json = provider_ ? provider_->get_json_field(json_id, Military::json_field) : std::string();
}

void Symbol_dictionary::json_id_to_json_and_label_ids(const std::string& json_id, std::string& json,
                                                      std::vector<std::string>& label_ids) {
  if (!provider_) return;
  std::vector<std::string> row = provider_->get_json_field_2(json_id, Military::json_field, Military::label_rules_table);
  // A complete row has two fields, the JSON and the label text. Anything else counts as not found
  // and is replaced by the row of the unknown point symbol.
  if (row.size() != 2)
    row = provider_->get_json_field_2(Military::unknown_point_json_id, Military::json_field,
                                      Military::label_rules_table);
  // A file without the fallback row: no symbol and no labels.
  if (row.size() != 2) {
    json.clear();
    label_ids.clear();
    return;
  }
  json = row[0];
  label_string_to_label_ids(row[1], label_ids);
}

bool Symbol_dictionary::label_string_to_label_ids(const std::string& label_string,
                                                  std::vector<std::string>& label_ids) {
  // Empty text returns false and leaves label_ids untouched.
  if (label_string.empty()) return false;
  // "-1" is a marker, not a label id: it selects the predefined empty-label list. Other text is
  // split at semicolons, so "3;7" gives "3" and "7".
  if (label_string == "-1")
    label_ids = Dictionary_search_helper::split(Military::empty_label_string, ';');
  else
    label_ids = Dictionary_search_helper::split(label_string, ';');
  return true;
}

bool Symbol_dictionary::label_id_to_tuple(const std::string& label_id, std::vector<std::string>& tuple) {
  tuple = provider_ ? provider_->get_label_tuple(label_id) : std::vector<std::string>();
  // Only a tuple of exactly three fields counts as found; without a provider it is empty and the
  // result is false.
  return tuple.size() == 3;
}

bool Symbol_dictionary::get_symbol_attribute(const std::string& symbol, const Database_field& field,
                                             std::string& value) {
  std::ostringstream column;
  database_field_enum_to_string(field, column);
  if (!provider_) return false;
  // The text is first tried as given, which answers for a symbol name. If that yields nothing, it
  // is taken as an identifier, resolved to its name and tried again.
  provider_->get_symbol_attribute(symbol, column.str(), value);
  if (!value.empty()) return true;
  std::string found_name;
  if (!symbol_id_to_name(symbol, found_name)) return false;
  provider_->get_symbol_attribute(found_name, column.str(), value);
  return !value.empty();
}

bool Symbol_dictionary::get_symbol_attributes(const std::string& symbol, const std::vector<Database_field>& fields,
                                              std::vector<std::string>& values) {
  std::ostringstream columns;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Joins the columns into one select list: Name and GeometryType become "Name,GeometryType".
    // The values follow the order of fields.
    if (i > 0) columns << ',';
    database_field_enum_to_string(fields[i], columns);
  }
  if (!provider_) return false;
  provider_->get_symbol_attributes(symbol, columns.str(), values);
  if (!values.empty()) return true;
  // The same second attempt as in get_symbol_attribute, with the identifier resolved to a name.
  std::string found_name;
  if (!symbol_id_to_name(symbol, found_name)) return false;
  provider_->get_symbol_attributes(found_name, columns.str(), values);
  return !values.empty();
}

bool Symbol_dictionary::get_symbol_table(std::vector<std::vector<std::string>>& table) {
  if (!provider_) return false;
  provider_->get_symbol_table(table);
  return !table.empty();
}

// This and the following calls use search_ without a test, so they need a dictionary whose init
// succeeded, which is the only kind get_instance returns.
void Symbol_dictionary::search(const std::string& text, std::vector<std::string>& names) { search_->search(text, names); }
bool Symbol_dictionary::search(const std::string& text, int start, int count, std::vector<std::string>& page) {
  return search_->search(text, start, count, page);
}
void Symbol_dictionary::clear_search() { search_->clear(); }
const std::vector<std::string>& Symbol_dictionary::available_filters() const { return search_->available_filters(); }
const std::map<std::string, std::vector<std::string>>& Symbol_dictionary::applied_filters() const {
  return search_->applied_filters();
}
void Symbol_dictionary::valid_values_for_filter(const std::string& name, std::vector<std::string>& values) {
  search_->valid_values_for_filter(name, values);
}
// Filters and keywords live in the shared helper, so a change made by one holder of the dictionary
// shows in the searches of the others; create_search gives a separate helper.
void Symbol_dictionary::add_filter(const std::string& name, const std::string& value) { search_->add_filter(name, value); }
void Symbol_dictionary::remove_filter(const std::string& name, const std::string& value) {
  search_->remove_filter(name, value);
}
std::vector<std::string> Symbol_dictionary::available_keywords(int start, int count) {
  return search_->available_keywords(start, count);
}
std::vector<std::string> Symbol_dictionary::all_available_keywords() { return search_->all_available_keywords(); }
const std::set<std::string>& Symbol_dictionary::applied_keywords() const { return search_->applied_keywords(); }
void Symbol_dictionary::add_keyword(const std::string& keyword) { search_->add_keyword(keyword); }
void Symbol_dictionary::remove_keyword(const std::string& keyword) { search_->remove_keyword(keyword); }

Dictionary_search_helper* Symbol_dictionary::create_search() {
  // The caller owns the result and must delete it before the dictionary goes, since it works on
  // the dictionary's provider.
  return new Dictionary_search_helper(provider_.get());
}

bool Dictionary_configurator::configure_dictionary_from_settings(Symbol_dictionary* dictionary) {
  if (dictionary == nullptr || !dictionary->provider_) return false;
  const std::string standard = dictionary->provider_->standard_name();
  // Other standards are accepted but get no engines, so their identifiers end in the point
  // fallbacks while name searches and direct JSON reads still work.
  if (standard != "2525C" && standard != "APP6B") return true;
  // This is the order in which select_engine asks them, so moving an entry can change which engine
  // answers an identifier that several accept.
  std::unique_ptr<Symbol_rule_engine> engines[] = {
      std::make_unique<Appendix_a_point_rule_engine>(), std::make_unique<Appendix_e_point_rule_engine>(),
      std::make_unique<Appendix_g_point_rule_engine>(), std::make_unique<Appendix_d_point_rule_engine>(),
      std::make_unique<Appendix_c_point_rule_engine>(), std::make_unique<Appendix_c_line_rule_engine>(),
      std::make_unique<Appendix_c_area_rule_engine>(),  std::make_unique<Appendix_b_point_rule_engine>(),
      std::make_unique<Appendix_b_line_rule_engine>(),  std::make_unique<Appendix_b_area_rule_engine>(),
  };
  for (auto& engine : engines) {
    // The provider is set before the move, which leaves engine null. Engines keep a raw pointer
    // and do not own the provider.
    engine->set_data_provider(dictionary->provider_.get());
    dictionary->engines_.push_back(std::move(engine));
  }
  return true;
}

bool file_exists(const char* path) {
  // Tests by opening for reading, so a file that exists but cannot be read counts as absent.
  std::ifstream stream(path, std::ios::in);
  const bool good = stream.good();
  stream.close();
  return good;
}

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
