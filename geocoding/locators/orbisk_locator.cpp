/*
 * Opens a single locator and answers forward and reverse requests with it. Opening reads the
 * definition, then the data if the definition requires them, and builds the parser that does the
 * matching. A request takes the mutex, brings its input into the locator's spatial reference, lets
 * the parser find candidates and converts them to output records. Conversion binds the schema's
 * one virtual record to a candidate at a time, so it must stay under the lock. Reading steps run
 * inside a wrapper that puts a file name into failure messages.
 */
#include "geocoding/locators/orbisk_locator.h"

#include <filesystem>
#include <stdexcept>

#include "common/string_utils.h"
#include "geocoding/definition/mapping_schema.h"
#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/candidate_formatter.h"
#include "geocoding/expressions/virtual_value.h"
#include "geocoding/locators/geometry_reprojector.h"
#include "geocoding/parsing/parser.h"
#include "geocoding/store/data_manager.h"
#include "geocoding/store/geometry_utils.h"
#include "geocoding/store/memory_manager_impl.h"
#include "geocoding/store/plain_file.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

using Output_field = Mapping_schema::Output_field;

bool orbisk_same(const std::string& a, const char* b) {
  return a.size() == std::char_traits<char>::length(b) && gc_stricmp(a, b) == 0;
}

// Replaces the last extension only: "city.v2.loc" with ".lox" gives "city.v2.lox" in the same
// directory.
std::string orbisk_with_extension(const std::string& path, const char* extension) {
  return std::filesystem::path(path).replace_extension(extension).string();
}

// Whether a failure code says that the definition asks for what cannot be
// done (a mapping, a plugin, an address of none of its inputs), rather than
// that bytes are damaged or a record lacks a value.
bool orbisk_configuration_failure(std::uint8_t code) {
  return code == Geocode_error::invalid_configuration || code == Geocode_error::no_reverse_geocoding ||
         code == Geocode_error::empty_address;
}

// Runs `step`, which reads `file` (one of the locator's files, or the
// locator as a whole): a damaged file makes the readers fail in many ways,
// and every one of them reaches the caller as the geocoder's own exception
// with a message that names the file (memory exhaustion excepted). A
// failure of what the definition asks for names `definition` instead.
template <class Step>
void orbisk_reading(const std::string& file, const std::string& definition, Step&& step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    // Caught ahead of its base std::exception, whose handler below would report lack of memory as
    // a damaged file.
    throw;
  } catch (Geocode_exception& e) {
    // Wrappers nest, and the innermost one knows the file best. Once it has filled the message,
    // the outer ones pass the exception on unchanged.
    if (e.message.empty()) {
      const bool of_definition = e.definition_fault || orbisk_configuration_failure(e.code);
      e.message = (of_definition ? definition : file) + ": " + geocode_failure_text(e.code);
      if (!e.detail.empty()) e.message += ": " + e.detail;
    }
    throw;
  } catch (const std::exception& e) {
    throw Geocode_exception(Geocode_error::bad_format, file + ": damaged: " + e.what());
  }
}

// For steps where one file answers for both kinds of failure.
template <class Step>
void orbisk_reading(const std::string& file, Step&& step) {
  orbisk_reading(file, file, std::forward<Step>(step));
}

// Values that do not come from one reference record.
bool orbisk_combined(const Output_field& f) {
  // pct_along has no data field either, yet it counts as a street's value, so an intersection can
  // show it once for each street.
  return f.data_field_index == mapping_no_field && !orbisk_same(f.name, "pct_along");
}

bool orbisk_per_street(const Output_field& f) { return !orbisk_combined(f); }

// An empty filter admits every field. The suffix goes on both name and alias, which keeps the two
// streets of an intersection apart.
void orbisk_add_fields(const std::vector<Output_field>& outputs, const std::string& suffix,
                       bool (*filter)(const Output_field&), std::vector<Field>& out) {
  for (const Output_field& f : outputs) {
    if (!f.candidate_output || (filter && !filter(f)) || !f.enabled) continue;
    // These four are not declared as attribute fields, although orbisk_add_values may still write
    // score and match_addr into a candidate's attributes.
    if (orbisk_same(f.name, "score") || orbisk_same(f.name, "shape") || orbisk_same(f.name, "match_addr") ||
        orbisk_same(f.name, "status"))
      continue;
    Field field;
    field.required = false;
    field.name = f.name + suffix;
    field.alias = f.alias + suffix;
    field.type = f.field_type;
    field.size = static_cast<std::int32_t>(f.length);
    out.push_back(std::move(field));
  }
}

Field orbisk_input_field(const Field_impl& input) {
  Field field;
  field.required = input.required;
  field.name = input.name;
  field.alias = input.alias;
  field.type = input.type;
  field.size = 0;
  return field;
}

std::string orbisk_trim(const std::string& s) {
  const char* blank = " \t\n\v\f\r";
  const std::size_t first = s.find_first_not_of(blank);
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

// The first three names are granted whatever the caller asks for, and with a null list they are
// the only ones. Entries are trimmed and compared without case, so " city " grants "City", and "*"
// grants everything.
bool orbisk_requested(const std::string& name, const std::vector<std::string>* out_fields) {
  if (orbisk_same(name, "score") || orbisk_same(name, "shape") || orbisk_same(name, "match_addr")) return true;
  if (!out_fields) return false;
  for (const std::string& entry : *out_fields) {
    const std::string t = orbisk_trim(entry);
    if (t == "*" || (t.size() == name.size() && gc_stricmp(t, name) == 0)) return true;
  }
  return false;
}

std::string orbisk_utf8(const std::wstring& text) {
  std::string out;
  Common::String_utils::wstring_to_string(text, out);
  return out;
}

// Brings a score of any simple type to a number; an empty value counts as 0. Other types throw a
// standard exception, which the wrapper around the conversion reports as a bad format.
double orbisk_score_value(const Variant& v) {
  switch (v.type) {
    case Variant::Variant_type::empty: return 0.0;
    case Variant::Variant_type::boolean: return v.value.b ? 1.0 : 0.0;
    case Variant::Variant_type::integer: return v.value.i;
    case Variant::Variant_type::real: return v.value.d;
    case Variant::Variant_type::text: {
      const std::string narrow = orbisk_utf8(v.text);
      double d = 0.0;
      Common::String_utils::str_to_double(narrow.c_str(), static_cast<unsigned>(narrow.size()), d);
      return d;
    }
    default: throw std::runtime_error(variant_casting_issue);
  }
}

// Binds the mapping schema's virtual record to a candidate for one pass
// and lets it go however the pass ends.
class Orbisk_binding {
 public:
  // The record passed may be empty, as for an intersection, which only its source candidates have
  // records for; the candidate itself is passed as well.
  Orbisk_binding(Virtual_record_base& record, Candidate& candidate) : candidate_(candidate) {
    record.set_data(candidate.get_record(), &candidate);
  }
  Orbisk_binding(const Orbisk_binding&) = delete;
  Orbisk_binding& operator=(const Orbisk_binding&) = delete;
  ~Orbisk_binding() { candidate_.reset_data(); }

 private:
  // Held by reference, so the candidate must outlive the binding.
  Candidate& candidate_;
};

// Computes the values of the output fields that pass the flag, the filter and the caller's
// request, and stores them as text in `out`. convert_ calls it several times on one `out`, each
// call adding to what is there.
void orbisk_add_values(Mapping_schema& schema, const std::vector<Output_field>& outputs, Candidate& candidate,
                       const std::string& suffix, bool (*filter)(const Output_field&), bool result_flag,
                       const std::vector<std::string>* out_fields, Address_candidate& out) {
  if (outputs.empty()) return;
  Orbisk_binding binding(schema.virtual_record, candidate);
  for (const Output_field& f : outputs) {
    // Type 7 is geometry, which travels in the candidate's location and not as text.
    if (orbisk_same(f.name, "status") || f.field_type == 7) continue;
    if (!(result_flag ? f.result_output : f.candidate_output) || !filter(f) || !f.enabled) continue;
    // The request is checked against the name without its suffix: asking for "City" brings City1
    // and City2 for an intersection, while asking for "City1" does not select the field City.
    if (!orbisk_requested(f.name, out_fields)) continue;
    candidate.set_data();
    Variant value;
    if (f.formatter) {
      std::wstring text;
      // The pointer is made with an empty owner, so it never deletes the candidate. It also does
      // not keep it alive, so it is good only while the caller's candidate exists.
      f.formatter->format_candidate(std::shared_ptr<Candidate>(std::shared_ptr<Candidate>(), &candidate), text);
      value = Variant(std::move(text));
    } else if (!f.value_calculator) {
      // A field with neither formatter nor calculator is the definition's doing and is reported as
      // such; a calculator that finds no value throws without a message, and the wrapper adds one.
      throw Geocode_exception::of_definition(Geocode_error::cannot_compute,
                                             "output field " + quoted_name(f.name) + " maps no value");
    } else if (!f.value_calculator->get_value(value)) {
      throw Geocode_exception(Geocode_error::cannot_compute);
    }
    const std::string key = f.name + suffix;
    // The suffixed key is compared, so a street's "score1" or "match_addr2" becomes a plain
    // attribute and cannot overwrite the score or address of the whole candidate.
    if (orbisk_same(key, "score")) {
      out.score = orbisk_score_value(value);
      out.attributes[key] = orbisk_utf8(static_cast<std::wstring>(value));
      continue;
    }
    const std::string text = orbisk_utf8(static_cast<std::wstring>(value));
    if (orbisk_same(key, "match_addr")) out.address = text;
    out.attributes[key] = text;
  }
}

}  // namespace

// data_path_ starts as the definition's path, so a locator without data has its later failures
// reported against the definition. It copies definition_path_, which therefore has to be declared
// before it.
Orbisk_locator::Orbisk_locator(const std::string& path, const std::shared_ptr<Property_set>& properties,
                               const Geocoder_settings& settings,
                               const std::shared_ptr<Memory_manager>& memory_manager)
    : definition_path_(orbisk_with_extension(path, ".locb")), data_path_(definition_path_) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // This outer wrapper names the ".loc" file for failures that no inner step has already
  // described, such as a property of the wrong type.
  orbisk_reading(path, [&] { open_(path, properties, settings, memory_manager); });
}

// The steps depend on each other: the schema supplies the data manager's parameters, the data
// complete the schema's field types, the parser needs both, and the side offset needs the parser's
// spatial reference. The field lists are filled by appending, so this must run once per object.
void Orbisk_locator::open_(const std::string& path, const std::shared_ptr<Property_set>& properties,
                           const Geocoder_settings& settings, const std::shared_ptr<Memory_manager>& memory_manager) {
  orbisk_reading(definition_path_, [&] {
    auto file = std::make_shared<Plain_file>();
    file->initialize(definition_path_);
    if (!file->is_open()) throw Geocode_exception(Geocode_error::cannot_open);
    configuration_ = std::make_shared<Orbisk_configuration>(file, properties);
  });
  Mapping_schema& schema = configuration_->get_mapping_schema();
  std::shared_ptr<Data_manager_impl> data;
  if (configuration_->requires_data()) {
    Data_manager_impl::Parameters p;
    p.path = orbisk_with_extension(path, ".lox");
    for (unsigned i = 0; i < schema.datasource_fields.size(); ++i) p.field_indexes[schema.datasource_fields[i].name] = i;
    configuration_->get_dictionaries_word_separators(p.word_separators);
    configuration_->get_dictionaries_search_modes(p.search_modes);
    p.managed_dictionaries = !settings.unmanaged_dictionaries;
    p.l2_dictionary_option = settings.l2_dictionary_option;
    p.skip_redundant_internal_items = settings.skip_redundant_internal_items;
    p.memory_manager = memory_manager;
    // A manager handed in wins, and the memory limit in the settings is then not used here; only a
    // locator without one creates its own from that limit.
    if (!p.memory_manager) {
      auto own = std::make_shared<Memory_manager_impl>();
      own->set_memory_size(settings.memory_limit);
      p.memory_manager = own;
    }
    data = std::make_shared<Data_manager_impl>();
    data_path_ = p.path;
    // Data that the definition does not describe (a field it does not map)
    // is a fault of either file: the message names both.
    orbisk_reading(p.path, definition_path_, [&] {
      try {
        data->initialize(p);
      } catch (Geocode_exception& e) {
        // The wrapper starts such a message with the definition's path, so the data path goes into
        // the detail. The result reads "x.locb: reason: x.lox: detail", or ends after "x.lox" when
        // there was no detail.
        if (orbisk_configuration_failure(e.code)) e.detail = p.path + (e.detail.empty() ? "" : ": " + e.detail);
        throw;
      }
      // Fields the definition leaves untyped take the type of their data field. This has to
      // precede the orbisk_add_fields calls below, which copy the types; calculated fields keep 0.
      for (Output_field& f : schema.output_fields)
        if (f.field_type == 0 && f.data_field_index != mapping_no_field)
          f.field_type = static_cast<std::uint8_t>(data->get_field_type(f.data_field_index));
    });
  }
  parser_ = std::make_shared<Parser>(configuration_, data);
  // Required from here on: the side offset and the search distances are converted into this
  // reference's units.
  if (!parser_->get_spatial_reference()) throw Geocode_exception(Geocode_error::no_spatial_reference);
  if (configuration_->has_single_line_field())
    single_line_field_ = std::make_shared<Field>(orbisk_input_field(configuration_->get_single_line_field()));
  for (const Field_impl& input : configuration_->get_address_fields()) address_fields_.push_back(orbisk_input_field(input));
  orbisk_add_fields(schema.output_fields, std::string(), nullptr, candidate_fields_);
  Property_set& props = *configuration_->get_properties();
  bool intersections = false;
  get_property(props, "supportsIntersections", false, intersections);
  if (intersections) {
    // Combined values are listed once and street values twice, so a street field "Name" appears as
    // Name1 and Name2. convert_ builds the same names from the position of the source candidate,
    // and the two must stay in step.
    orbisk_add_fields(schema.output_fields, std::string(), orbisk_combined, intersection_candidate_fields_);
    orbisk_add_fields(schema.output_fields, "1", orbisk_per_street, intersection_candidate_fields_);
    orbisk_add_fields(schema.output_fields, "2", orbisk_per_street, intersection_candidate_fields_);
  }
  // Both thresholds are percentages, while the parser's scores run up to 1.0; geocode_address
  // scales before comparing.
  get_property(props, "MinimumMatchScore", 90.0, minimum_match_score_);
  get_property(props, "MinimumCandidateScore", 10.0, minimum_candidate_score_);
  get_property(props, "ExactPresearch", false, exact_presearch_);
  Unit_type unit = Unit_type::feet;
  Variant units;
  if (props.get_property("SideOffsetUnits", units)) unit = static_cast<Unit_type>(units);
  double side_offset = 20.0;
  get_property(props, "SideOffset", 20.0, side_offset);
  // Stored in the units of the locator's reference, so reverse_geocode can add it directly to its
  // converted distance.
  side_offset_ = get_distance_in_units(parser_->get_spatial_reference(), unit, side_offset);
  get_property(props, "Description", std::string(), description_);
}

Orbisk_locator::~Orbisk_locator() = default;

std::shared_ptr<Geometry::Spatial_reference> Orbisk_locator::get_spatial_reference() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return parser_ ? parser_->get_spatial_reference() : nullptr;
}

// Writes the combined values first and the street values second. The field list is a parameter
// because forward requests use the schema's own outputs and reverse requests those of the
// reverse-geocoding definition.
template <class Output_fields>
Address_candidate Orbisk_locator::convert_(Candidate& candidate, Output_fields& fields, bool result_flag,
                                           const std::vector<std::string>* out_fields,
                                           Geometry_reprojector& reprojector) {
  Address_candidate out;
  // A candidate without geometry makes the reprojector throw, which the callers' wrapper turns
  // into a bad-format failure.
  out.location = reprojector.to_client(candidate.get_geometry());
  Mapping_schema& schema = configuration_->get_mapping_schema();
  orbisk_add_values(schema, fields, candidate, std::string(), orbisk_combined, result_flag, out_fields, out);
  // A candidate with its own record describes one street and needs no suffix. Without one, its
  // values come from its source candidates, numbered from 1.
  if (candidate.get_record()) {
    orbisk_add_values(schema, fields, candidate, std::string(), orbisk_per_street, result_flag, out_fields, out);
  } else {
    for (unsigned k = 0; k < candidate.get_source_candidates_count(); ++k) {
      std::shared_ptr<Candidate> source = candidate.get_source_candidate(k);
      // A skipped source still uses up its number: if only the second has a record, the fields
      // with "2" are written and those with "1" are missing.
      if (!source || !source->get_record()) continue;
      orbisk_add_values(schema, fields, *source, std::to_string(k + 1), orbisk_per_street, result_flag, out_fields,
                        out);
    }
  }
  return out;
}

void Orbisk_locator::geocode_address(const std::unordered_map<std::string, std::string>& address,
                                     bool matches_only, bool result_mode, const std::vector<std::string>* out_fields,
                                     const std::shared_ptr<Geometry::Envelope>& search_extent,
                                     const std::shared_ptr<Geometry::Spatial_reference>& out_spatial_reference,
                                     std::vector<Address_candidate>& candidates) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Cleared before the first check, so a request that throws does not leave the previous results
  // behind.
  candidates.clear();
  if (address.empty()) throw Geocode_exception(Geocode_error::empty_address);
  Geometry_reprojector reprojector;
  reprojector.initialize(get_spatial_reference(), out_spatial_reference);
  std::shared_ptr<Geometry::Envelope> extent;
  if (search_extent) {
    std::shared_ptr<Geometry::Geometry> projected = reprojector.to_internal(search_extent);
    extent = std::dynamic_pointer_cast<Geometry::Envelope>(projected);
    if (!extent && projected) {
      // A projected box may come back as another kind: its envelope bounds it.
      extent = std::make_shared<Geometry::Envelope>();
      projected->query_envelope(*extent);
    }
  }
  // The definition was read and checked whole at opening; the data are read
  // on demand, so a damage found now is theirs.
  orbisk_reading(data_path_, definition_path_, [&] {
    std::vector<std::shared_ptr<Candidate>> found;
    parser_->find_address(address, result_mode, exact_presearch_, extent, found);
    // The exact pass is enough only if its first candidate has the full score of 1.0; otherwise
    // the search runs again with the exact option off.
    if (exact_presearch_ && (found.empty() || found[0]->get_score() < 1.0))
      parser_->find_address(address, result_mode, false, extent, found);
    const double threshold = matches_only ? minimum_match_score_ : minimum_candidate_score_;
    for (const std::shared_ptr<Candidate>& c : found) {
      // Example: a score of 0.85 becomes 85, which fails the default match threshold of 90 but
      // passes the default candidate threshold of 10. In this negated form a score that is not a
      // number is dropped too.
      if (!(c->get_score() * 100.0 >= threshold)) continue;
      // Results are appended one at a time, so a failure part way leaves those already converted
      // in the list.
      candidates.push_back(
          convert_(*c, configuration_->get_mapping_schema().output_fields, result_mode, out_fields, reprojector));
    }
  });
}

void Orbisk_locator::reverse_geocode(const Geometry::Point& point, double distance, bool return_intersection,
                                     const std::vector<std::string>* out_fields,
                                     const std::shared_ptr<Geometry::Spatial_reference>& out_spatial_reference,
                                     std::vector<Address_candidate>& candidates) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  candidates.clear();
  bool intersections = false;
  get_property(*configuration_->get_properties(), "supportsIntersections", false, intersections);
  // Checked before the point, so asking for unsupported intersections fails even when the point is
  // empty.
  if (return_intersection && !intersections) throw Geocode_exception(Geocode_error::no_intersections);
  // An empty point or a distance that is zero, negative or not a number gives an empty result, not
  // an error.
  if (point.is_empty() || !(distance > 0.0)) return;
  const double internal_distance = get_distance_in_units(get_spatial_reference(), Unit_type::meters, distance);
  Geometry_reprojector reprojector;
  reprojector.initialize(get_spatial_reference(), out_spatial_reference);
  // The reprojector needs a shared pointer it may hand straight back, and the caller's point is
  // only a constant reference, so a clone is passed.
  std::shared_ptr<Geometry::Geometry> copy(point.clone().release());
  std::shared_ptr<Geometry::Geometry> internal = reprojector.to_internal(copy);
  const auto* internal_point = dynamic_cast<const Geometry::Point*>(internal.get());
  // Projection can leave nothing of the point; that counts as no answer.
  if (!internal_point || internal_point->is_empty()) return;
  const std::string kind = return_intersection ? "Intersection" : "Address";
  auto& definitions = configuration_->get_mapping_schema().reverse_geocodings;
  const auto definition = definitions.find(kind);
  if (definition == definitions.end()) {
    const std::uint8_t code = Geocode_error::no_reverse_geocoding;
    // This lies outside the wrapper below, so the message is put together here and names the
    // missing kind in quotes.
    throw Geocode_exception(code, definition_path_ + ": " + geocode_failure_text(code) + " \"" + kind + "\"");
  }
  orbisk_reading(data_path_, definition_path_, [&] {
    std::vector<std::shared_ptr<Candidate>> found;
    // The first distance is widened by the side offset, the second is the caller's own. In a
    // reference in meters, 30 meters and the default offset of 20 feet (6.096 meters) give 36.096
    // and 30.
    parser_->find_location(*internal_point, side_offset_ + internal_distance, internal_distance, kind, found);
    for (const std::shared_ptr<Candidate>& c : found) {
      Address_candidate out = convert_(*c, definition->second.output_fields, true, out_fields, reprojector);
      // Set after the conversion so that it replaces any score an output field supplied; a "score"
      // attribute keeps its own text.
      out.score = 100.0;
      candidates.push_back(std::move(out));
    }
  });
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
