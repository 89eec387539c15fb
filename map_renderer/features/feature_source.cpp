/*
 * Builds or opens one layer of the feature cache from its service description and imports JSON
 * features into its table. Creating and opening both construct the source and then run
 * initialize_, which reads the description, sets up the table and brings the extent into the
 * source's spatial reference. The imports hand each feature to import_feature_, which turns
 * geometry and attributes into field values and inserts a row. They need an initialized source and
 * refuse to run without a table. Drawing info is read leniently: its failures are recorded, while
 * other failures in the description are thrown.
 */
#include "map_renderer/features/feature_source.h"

#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/exception.h"
#include "common/json_exception.h"
#include "common/json_parser.h"
#include "common/json_value.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geodatabase/tables/table.h"
#include "geometry/formats/json/operator_import_from_json.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "labeling/classes/label_class.h"
#include "map_renderer/features/feature_cache_errors.h"
#include "map_renderer/features/service_info.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/settings/map_utilities.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Feature_source_ = Feature_cache::Feature_source;
using Json_token_ = Common::JSON_iterator;
constexpr char kFeature_source_invalid_json_[] = "Invalid JSON.";

// One reader is made on the first call and shared by all later ones. The cast is unchecked and
// relies on local() returning the local implementation.
Geometry::Operator_import_from_JSON_local& feature_source_json_reader_() {
  static const std::shared_ptr<Geometry::Operator_import_from_JSON> reader = Geometry::Operator_import_from_JSON::local();
  return static_cast<Geometry::Operator_import_from_JSON_local&>(*reader);
}

// The member as an object; null, a missing member or another kind fail
// (the JSON layer's error for the last two).
const Common::JSON_object& feature_source_required_object_(const Common::JSON_object& object, const std::string& key,
                                                           const char* where) {
  const std::shared_ptr<Common::JSON_value>& value = object.get_JSON_value(key);
  // Null is tested apart from the other kinds because it is reported as the cache's own error,
  // with the caller's location.
  if (value->get_value_type() == Common::JSON_value::value_null) {
    throw_feature_cache_error(kFeature_source_invalid_json_, where);
  }
  if (value->get_value_type() != Common::JSON_value::value_object) {
    Common::throw_JSON_object_exception(Common::JSON_object_exception::expecting_value_object);
  }
  // The reference points into the caller's object and is usable only while that object lives.
  return static_cast<const Common::JSON_object&>(*value);
}

}  // namespace

std::shared_ptr<Feature_source_> Feature_source_::Feature_cache_access::create(
    const std::shared_ptr<Feature_cache>& cache, const std::shared_ptr<const Service_info>& service_info,
    const std::shared_ptr<Geometry::Spatial_reference>& reference) {
  static const char where[] =
      "static std::shared_ptr<Feature_source> "
      "Kaldo_pelltide::Map_renderer::Feature_cache::Feature_source::Feature_cache_access::create(const "
      "std::shared_ptr<Feature_cache>&, const std::shared_ptr<const Service_info>&, const "
      "std::shared_ptr<Geometry::Spatial_reference>&)";
  // Allocation does not throw here: a null result goes on to start_feature_cache_source, which
  // reports it as "Out of memory.".
  Feature_source* made = new (std::nothrow) Feature_source(Construct_key(), cache);
  // Has to be set before the initialization, which keeps a reference already present and projects
  // the extent into it.
  if (made != nullptr) made->spatial_reference = reference;
  return start_feature_cache_source(made, cache, service_info, true, where);
}

std::shared_ptr<Feature_source_> Feature_source_::Feature_cache_access::open(
    const std::shared_ptr<Feature_cache>& cache, const std::shared_ptr<const Service_info>& service_info) {
  static const char where[] =
      "static std::shared_ptr<Feature_source> "
      "Kaldo_pelltide::Map_renderer::Feature_cache::Feature_source::Feature_cache_access::open(const "
      "std::shared_ptr<Feature_cache>&, const std::shared_ptr<const Service_info>&)";
  // No reference is set when opening, so initialize_ starts from the one in the service's extent.
  return start_feature_cache_source(new (std::nothrow) Feature_source(Construct_key(), cache), cache, service_info,
                                    false, where);
}

Feature_source_::Feature_source(Construct_key key, const std::shared_ptr<Feature_cache>& cache)
    : Data_source(key, cache) {}

Feature_source_::~Feature_source() = default;

namespace {

// A failure to read the drawing info: no renderer, no label classes, the
// first message kept.
void feature_source_drawing_failure_(Feature_cache::Feature_source::Drawing_info& info, const std::string& message) {
  // Drops what was read before the failure, so the result is never a mix: a label class that fails
  // to read also discards a renderer that was read well.
  info.renderer.reset();
  info.label_classes.clear();
  // An empty message is replaced, so a failure can be told from success by a non-empty text.
  if (info.failure.empty()) info.failure = message.empty() ? "Invalid JSON." : message;
}

}  // namespace

// Unreadable drawing info (a renderer of no known type, a bad symbol or
// label class) must not keep the layer's rows from the map: the failure is
// kept for the feature layer, which draws with its default symbol then.
Feature_source_::Drawing_info Feature_source_::read_drawing_info_(const Service_info& service_info) {
  Drawing_info info;
  try {
    service_info.create_drawing_objects_();
    if (service_info.renderer) {
      std::string text;
      service_info.renderer->to_JSON_string(text);
      // The service's renderer is written to JSON and parsed again into the map's own type. An
      // empty text creates nothing and ends in the failure below.
      if (!text.empty()) info.renderer = Renderer::create(text);
      if (!info.renderer) {
        // A drawing info that does not read gives no labels either.
        feature_source_drawing_failure_(info, "Unrecognized renderer type.");
        return info;
      }
    }
    if (service_info.labeling_info) {
      const Common::JSON_array& entries = *service_info.labeling_info;
      for (unsigned i = 0; i < entries.size(); ++i) {
        const std::shared_ptr<Common::JSON_value>& entry = entries.get_JSON_value(i);
        std::string text;
        if (entry->get_value_type() == Common::JSON_value::value_object) {
          static_cast<const Common::JSON_object&>(*entry).to_JSON_string(text);
        } else if (entry->get_value_type() == Common::JSON_value::value_array) {
          static_cast<const Common::JSON_array&>(*entry).to_JSON_string(text);
        } else {
          // Entries that are neither objects nor arrays are passed over without counting as a
          // failure.
          continue;
        }
        // A null result adds nothing, so the list may be shorter than the service's.
        if (auto label_class = Labeling::Label_class::create(text, std::make_shared<Label_text_symbol>())) {
          info.label_classes.push_back(std::move(label_class));
        }
      }
    }
  } catch (const std::shared_ptr<Common::Exception>& e) {
    feature_source_drawing_failure_(info, e->what());
  } catch (const std::shared_ptr<Common::JSON_exception>& e) {
    feature_source_drawing_failure_(info, e->get_message());
  } catch (const std::exception& e) {
    feature_source_drawing_failure_(info, e.what());
  } catch (...) {
    feature_source_drawing_failure_(info, std::string());
  }
  return info;
}

void Feature_source_::initialize_(const std::shared_ptr<Geodatabase::Database>& db,
                                  const std::shared_ptr<const Service_info>& service_info, bool create) {
  static const char where[] =
      "virtual void Kaldo_pelltide::Map_renderer::Feature_cache::Feature_source::initialize_(const "
      "std::shared_ptr<Geodatabase::Database>&, const std::shared_ptr<const Service_info>&, bool)";
  const Common::JSON_object& description = *service_info->description;
  // The text must match exactly, so a description of any other type is refused before the table is
  // touched.
  if (description.get_string("type") != "Feature Layer") throw_feature_cache_error(kFeature_source_invalid_json_, where);
  const auto type = Feature_cache::ms_geometry_types.find(description.get_string("geometryType"));
  if (type == Feature_cache::ms_geometry_types.end()) throw_feature_cache_error(kFeature_source_invalid_json_, where);
  geometry_type = type->second;
  // These members are optional; when one is absent the source keeps the value it was constructed
  // with.
  if (description.has_pair("minScale")) min_scale = description.get_double("minScale");
  if (description.has_pair("maxScale")) max_scale = description.get_double("maxScale");
  if (description.has_pair("defaultVisibility")) default_visibility = description.get_bool("defaultVisibility");

  const Common::JSON_object& extent_json = feature_source_required_object_(description, "extent", where);
  extent.set_coords(extent_json.get_double("xmin"), extent_json.get_double("ymin"), extent_json.get_double("xmax"),
                    extent_json.get_double("ymax"));
  const Common::JSON_object& reference_json = feature_source_required_object_(extent_json, "spatialReference", where);
  const std::shared_ptr<Geometry::Spatial_reference> extent_reference =
      feature_source_json_reader_().import_spatial_reference(reference_json, nullptr);
  // A reference given at creation wins; otherwise the layer takes the one its extent is expressed
  // in.
  if (!spatial_reference) spatial_reference = extent_reference;

  const Common::JSON_object& drawing_info = feature_source_required_object_(description, "drawingInfo", where);
  if (drawing_info.has_pair("transparency")) {
    // Transparency is a percentage and opacity a fraction: 25 gives (100 - 25) / 100 = 0.75.
    // Without the member the opacity is left as it was.
    opacity = static_cast<float>((100.0 - drawing_info.get_double("transparency")) / 100.0);
  }

  // This does not throw for unreadable content, so the table is still set up and the rows stay
  // available.
  Drawing_info drawing = read_drawing_info_(*service_info);
  renderer = std::move(drawing.renderer);
  label_classes = std::move(drawing.label_classes);
  drawing_info_failure = std::move(drawing.failure);

  // The geometry type and the spatial reference are passed on here, so both must be settled before
  // this call.
  setup_table_(db, service_info, create, geometry_type, spatial_reference);

  // The extent is still in the service's reference at this point. When the source uses a different
  // one, the envelope is projected and its new bounds replace the old; a null result leaves the
  // extent unprojected.
  if (extent_reference && spatial_reference &&
      !are_spatial_references_equivalent(extent_reference, spatial_reference)) {
    const auto transformation =
        Geometry::Projection_transformation::create(extent_reference, spatial_reference, Geometry::Envelope_2D());
    const std::shared_ptr<Geometry::Geometry> projected = Geometry::Operator_project::local()->execute(
        std::make_shared<Geometry::Envelope>(extent), transformation, nullptr);
    if (projected) projected->query_envelope(extent);
  }

  // Only an opened database is asked for its replica. An id equal to the default-constructed one,
  // or a missing geometry, leaves replica_extent unchanged.
  if (!create) {
    const Geodatabase::Sync_replica_info replica = db->get_sync_replica_info();
    if (replica.replica_id != boost::uuids::uuid{} && replica.geometry) {
      replica.geometry->query_envelope(replica_extent);
    }
  }
}

void Feature_source_::import_features(Common::JSON_parser& parser, bool replace) {
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::Feature_source::import_features(Common::JSON_parser&, bool)";
  // Tested before the call below, whose arguments already use the database.
  if (!table) throw_feature_cache_error("Cannot add features to an uninitialized feature source.", where);
  // Conversion wraps the whole import, so errors raised by run_as_one_import_ itself are converted
  // too. The cache's own failures thrown inside are already shared Common::Exception pointers and
  // pass unchanged.
  run_converting_feature_cache_errors(where, database->get_file(), [&] { run_as_one_import_([&] {
    // The parser may stand on the opening brace or just before it. The second test advances the
    // parser only when the first finds no brace, so an object already begun is not skipped.
    if (parser.current_token() != Json_token_::start_object && parser.next_token() != Json_token_::start_object) {
      throw_feature_cache_error(kFeature_source_invalid_json_, where);
    }
    while (parser.next_token() == Json_token_::field_name) {
      const std::string member = parser.current_string();
      // Member names are compared without regard to case, and members are handled in the order in
      // which they appear in the document.
      if (Geodatabase::iequals(member, "features")) {
        if (parser.next_token() != Json_token_::start_array) throw_feature_cache_error(kFeature_source_invalid_json_, where);
        // Lives until the end of this branch, also when a feature throws, so it covers the
        // inserted rows and nothing after them.
        Change_tracking_disabler disabler(table);
        // Features are read one at a time rather than loading the whole array. The loop stops at
        // the first token that does not open an object, and only the closing bracket is accepted
        // there: [{...}, 5] imports one feature and then fails.
        while (parser.next_token() == Json_token_::start_object) {
          const std::shared_ptr<Common::JSON_object> feature = parser.current_JSON_object();
          import_feature_(*feature, replace);
        }
        if (parser.current_token() != Json_token_::end_array) {
          throw_feature_cache_error(kFeature_source_invalid_json_, where);
        }
      } else if (Geodatabase::iequals(member, "spatialReference")) {
        if (parser.next_token() != Json_token_::start_object) {
          throw_feature_cache_error(kFeature_source_invalid_json_, where);
        }
        const std::shared_ptr<Geometry::Spatial_reference> reference =
            feature_source_json_reader_().import_spatial_reference(parser, nullptr);
        // Features are not projected during import, so a document in another reference is refused
        // rather than stored with wrong coordinates.
        if (!are_spatial_references_equivalent(reference, spatial_reference)) {
          throw_feature_cache_error("spatial reference does not match the feature source.", where);
        }
      } else {
        // Steps onto the member's value and passes over what it contains, so a nested "features"
        // is not taken for the one at the top level.
        parser.next_token();
        parser.skip_children();
      }
    }
  }); });
}

void Feature_source_::import_features(const std::string& path, bool replace) {
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::Feature_source::import_features(const std::string&, bool)";
  // Binary mode hands the parser the file's bytes without newline translation.
  auto file = std::make_shared<std::ifstream>(path, std::ios::in | std::ios::binary);
  if (!file->is_open()) throw_feature_cache_error("Unable to open JSON file.", where);
  const std::shared_ptr<std::istream> stream = file;
  Common::JSON_parser parser(stream);
  import_features(parser, replace);
}

long long Feature_source_::import_feature(const std::shared_ptr<Common::JSON_object>& feature, bool replace) {
  static const char where[] =
      "long long int Kaldo_pelltide::Map_renderer::Feature_cache::Feature_source::import_feature(const "
      "std::shared_ptr<Common::JSON_object>&, bool)";
  if (!table) throw_feature_cache_error("Feature source is not initialized.", where);
  // Unlike the parser import, this runs without run_as_one_import_ and without a
  // Change_tracking_disabler.
  return run_converting_feature_cache_errors(where, database->get_file(),
                                             [&] { return import_feature_(*feature, replace); });
}

// Collects the row's values by field name, then either leaves an edited row alone, replaces an old
// row or simply inserts.
long long Feature_source_::import_feature_(const Common::JSON_object& feature, bool replace) {
  static const char where[] =
      "long long int Kaldo_pelltide::Map_renderer::Feature_cache::Feature_source::import_feature_(const "
      "Common::JSON_object&, bool)";
  Field_values values;
  if (feature.has_pair("geometry")) {
    const std::shared_ptr<Common::JSON_value>& geometry_value = feature.get_JSON_value("geometry");
    // A null geometry gives a row without one. It must be tested before get_JSON_object, which
    // reads null as an empty object.
    if (geometry_value->get_value_type() != Common::JSON_value::value_null) {
      const std::shared_ptr<Common::JSON_object> geometry_json = feature.get_JSON_object("geometry");
      std::shared_ptr<Geometry::Geometry> geometry;
      try {
        geometry = feature_source_json_reader_().import_geometry(0, geometry_type, *geometry_json, nullptr);
      } catch (const std::invalid_argument&) {
        // Malformed members: the geometry cannot be read.
      } catch (const std::shared_ptr<Common::JSON_exception>&) {
        // Members of the wrong kind: the same.
      }
      // Reached both when the reader threw one of the errors caught above and when it returned
      // null, so these cases give the same message.
      if (!geometry) throw_feature_cache_error("Invalid geometry.", where);
      values[geometry_field] = std::move(geometry);
    }
  }
  const std::shared_ptr<Common::JSON_value>& attributes_value = feature.get_JSON_value("attributes");
  // Null attributes are refused, since reading them as an object would give an empty one and
  // insert a row without attributes.
  if (attributes_value->get_value_type() == Common::JSON_value::value_null) {
    throw_feature_cache_error(kFeature_source_invalid_json_, where);
  }
  const std::shared_ptr<Common::JSON_object> attributes = feature.get_JSON_object("attributes");
  long long object_id = -1;
  bool has_object_id = false;
  // Walks the table's fields, not the feature's attributes, so attributes unknown to the table are
  // ignored. The geometry column is skipped because get_row_value throws for that type.
  for (const Geodatabase::Field_definition& field : table->describe().get_fields_()) {
    if (field.get_name() == geometry_field || !attributes->has_pair(field.get_name())) continue;
    Geodatabase::Row_value value = get_row_value(field.get_type(), attributes->get_JSON_value(field.get_name()));
    // A null attribute is left out of the values, and a null object id counts as no id.
    if (value.is_null()) continue;
    if (field.get_name() == object_id_field) {
      object_id = static_cast<long long>(value);
      has_object_id = true;
    }
    values[field.get_name()] = std::move(value);
  }
  // Replacing needs an id of 0 or more. For id 7, an edited row 7 is kept and 7 is returned with
  // nothing inserted; otherwise row 7 is deleted and the new values, which still carry id 7, are
  // inserted. Without replace no existing row is looked at.
  if (replace && has_object_id && object_id >= 0) {
    if (table->is_edited(object_id)) return object_id;
    delete_rows_({object_id}, true);
  }
  return insert_row_(values, true);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
