#include "routing/directions/recognition/directions_name_generator.h"

#include <algorithm>
#include <stdexcept>

#include "common/string_utils.h"
#include "routing/directions/recognition/field_value_evaluator.h"
#include "routing/directions/recognition/fix_unnamed_plugin.h"
#include "routing/directions/recognition/names_sort.h"
#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Name_fields_ = Geodatabase::Transportation_network_definition::Directions::Street_name_fields;

// The street-name field of one part in a source's record number `index`
// (the empty text when the source has fewer records).
struct Street_name_part_field {
  std::size_t index;
  Road_name::Component_type component;

  std::string operator()(const Directions_name_generator::Source_directions& directions) const {
    if (index >= directions.street_name_fields.size()) return std::string();
    const Name_fields_& f = directions.street_name_fields[index];
    switch (component) {
      case Road_name::Component_type::prefix_direction:
        return f.prefix_direction_field;
      case Road_name::Component_type::prefix_type:
        return f.prefix_type_field;
      case Road_name::Component_type::street_name:
        return f.street_name_field;
      case Road_name::Component_type::suffix_direction:
        return f.suffix_direction_field;
      case Road_name::Component_type::suffix_type:
        return f.suffix_type_field;
      case Road_name::Component_type::highway_direction:
        return f.highway_direction_field;
      case Road_name::Component_type::language:
        return f.language_field;
      case Road_name::Component_type::full_name:
        return f.full_name_field;
    }
    return std::string();
  }
};

bool starts_with_alt_name(const std::string& name) {
  return name.compare(0, Directions_name_generator::s_alt_name_evaluator.size(),
                      Directions_name_generator::s_alt_name_evaluator) == 0;
}

}  // namespace

Directions_name_generator::Directions_name_generator(std::vector<std::string> keys, std::vector<Name::Sources> sources,
                                                     std::vector<std::vector<int>> priorities,
                                                     Fix_unnamed_plugin* plugin)
    : name_keys_(std::move(keys)),
      name_sources_(std::move(sources)),
      priorities_(std::move(priorities)),
      fix_unnamed_plugin_(plugin) {}

Directions_name_generator::~Directions_name_generator() = default;

std::unique_ptr<Directions_name_generator> Directions_name_generator::create(
    const std::vector<Directions_configuration::Attribute>& attributes, const std::vector<Source_directions>& sources,
    Fix_unnamed_plugin* plugin) {
  if (std::none_of(attributes.begin(), attributes.end(),
                   [](const Directions_configuration::Attribute& a) { return a.name == s_name_evaluator; })) {
    throw std::runtime_error("Primary name is not defined at configuration file.");
  }
  std::vector<std::string> keys{std::string(s_name_evaluator)};
  std::vector<long long> indexes;
  for (const Directions_configuration::Attribute& a : attributes) {
    if (!starts_with_alt_name(a.name)) continue;
    keys.push_back(a.name);
    const std::size_t prefix = s_alt_name_evaluator.size();
    int index = 1;
    if (a.name.size() > prefix) {
      Common::String_utils::str_to_int32(a.name, static_cast<unsigned>(prefix),
                                         static_cast<unsigned>(a.name.size() - prefix), index);
    }
    indexes.push_back(index);
  }
  std::sort(indexes.begin(), indexes.end());
  for (std::size_t i = 1; i < indexes.size(); ++i) {
    if (indexes[i] != indexes[i - 1] + 1) {
      throw std::runtime_error("Invalid index range of attribute names to access road names.");
    }
  }
  std::sort(keys.begin() + 1, keys.end());

  std::vector<Name::Sources> name_sources(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    for (int c = 0; c < Name::s_component_count; ++c) {
      const auto component = static_cast<Name::Component_type>(c);
      if (std::unique_ptr<Evaluator_observer> source = Field_evaluator_factory::create(
              keys[k], Street_name_part_field{k, component}, String_field(), attributes, sources)) {
        name_sources[k][component] = std::move(source);
      }
    }
  }
  std::vector<std::vector<int>> priorities;
  for (const Source_directions& directions : sources) {
    priorities.emplace_back();
    for (const Name_fields_& fields : directions.street_name_fields) priorities.back().push_back(fields.priority);
    if (priorities.back().size() < keys.size()) priorities.back().resize(keys.size(), 0);
  }
  return std::unique_ptr<Directions_name_generator>(
      new Directions_name_generator(std::move(keys), std::move(name_sources), std::move(priorities), plugin));
}

int Directions_name_generator::priority_(int source, std::size_t name_index) const {
  // A source beyond the directions' entries has no street-name records.
  if (source < 0 || static_cast<std::size_t>(source) >= priorities_.size()) return 0;
  return priorities_[static_cast<std::size_t>(source)][name_index];
}

void Directions_name_generator::update(const Evaluators_manager::Evaluators_settings& settings) {
  for (Name::Sources& sources : name_sources_) {
    for (auto& source : sources) source.second->update(settings);
  }
  const std::vector<Traversal_result::Traversal_result_record>& records = settings.traversal.records;
  road_names_.resize(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::vector<Name>& list = road_names_[i];
    // Names of an earlier leg never stand in for a name dropped now.
    list.assign(name_keys_.size(), Name());
    const int source = records[i].edge_source.source_object.source_id;
    // The piece of no length where a stop on a junction meets its edge
    // lends its street no name: the route does not drive it.
    if (source >= 0 && records[i].edge.to_position > records[i].edge.from_position) {
      for (std::size_t k = 0; k < name_keys_.size(); ++k) {
        Name name = Name::from_edge(static_cast<int>(i), priority_(source, k), name_sources_[k]);
        // A slot without parts holds no name yet, so it duplicates none.
        const bool duplicate = std::any_of(list.begin(), list.end(), [&name](const Name& entry) {
          return entry.has_components() && entry.compare(name) != Name::s_other_road;
        });
        if (!duplicate) list[k] = std::move(name);
      }
    }
    reorder_local_names_(list);
  }
  if (fix_unnamed_plugin_ != nullptr) fix_unnamed_plugin_->update_names(road_names_);
  Names_sort::sort(road_names_);
  adjacent_cache_.clear();
  adjacent_cache_record_ = -1;
  intersection_cache_.clear();
  intersection_cache_record_ = -1;
}

void Directions_name_generator::reorder_local_names_(std::vector<Name>& names) const {
  std::stable_partition(names.begin(), names.end(), [this](const Name& name) {
    return name.get_component(Name::Component_type::language).compare(0, local_language_.size(), local_language_) == 0;
  });
}

Directions_name_generator::Name& Directions_name_generator::generate_road_name(int name_index, int record,
                                                                               Recognition_data::Evaluator_base&) {
  return road_names_.at(static_cast<std::size_t>(record)).at(static_cast<std::size_t>(name_index));
}

Directions_name_generator::Name& Directions_name_generator::generate_intersection_name(
    int name_index, int record, Recognition_data::Evaluator_base& sid) {
  if (record != intersection_cache_record_) {
    intersection_cache_.assign(name_keys_.size(), {false, Name()});
    intersection_cache_record_ = record;
  }
  std::pair<bool, Name>& entry = intersection_cache_.at(static_cast<std::size_t>(name_index));
  if (!entry.first) {
    entry.first = true;
    int source = -1;
    sid.get_to_junction_info(record, source);
    if (source >= 0) {
      const auto k = static_cast<std::size_t>(name_index);
      entry.second = Name::from_junction(record, priority_(source, k), name_sources_[k]);
    }
  }
  return entry.second;
}

Directions_name_generator::Name& Directions_name_generator::generate_adjacent_road_name(
    int name_index, int record, int adjacent, Recognition_data::Evaluator_base& sid,
    Recognition_data::Evaluator_base& eid) {
  const auto k = static_cast<std::size_t>(name_index);
  if (k >= name_keys_.size()) throw std::out_of_range("Road name index is out of range");
  if (record != adjacent_cache_record_) adjacent_cache_.clear();
  if (adjacent >= 0 && static_cast<std::size_t>(adjacent) < adjacent_cache_.size() &&
      adjacent_cache_[static_cast<std::size_t>(adjacent)].first) {
    return adjacent_cache_[static_cast<std::size_t>(adjacent)].second[k];
  }
  int source = -1;
  sid.get_adjacent_info(record, adjacent, source);
  long long next_edge = -1, adjacent_edge = -1;
  const bool has_next = record >= 0 && static_cast<std::size_t>(record) + 1 < road_names_.size();
  if (has_next) eid.get_edge_info(record + 1, next_edge);
  eid.get_adjacent_info(record, adjacent, adjacent_edge);

  std::vector<Name> names(name_keys_.size());
  if (adjacent_edge != next_edge) {
    if (source >= 0) {
      for (std::size_t n = 0; n < name_keys_.size(); ++n) {
        names[n] = Name::from_adjacent_edge(record, adjacent, priority_(source, n), name_sources_[n]);
      }
    }
  } else if (has_next) {
    names = road_names_[static_cast<std::size_t>(record) + 1];
  }
  reorder_local_names_(names);
  if (adjacent < 0) throw std::out_of_range("Adjacent index is out of range");
  adjacent_cache_.resize(static_cast<std::size_t>(adjacent) + 1);
  adjacent_cache_[static_cast<std::size_t>(adjacent)] = {true, std::move(names)};
  adjacent_cache_record_ = record;
  return adjacent_cache_[static_cast<std::size_t>(adjacent)].second[k];
}

Road_name_evaluator::Road_name_evaluator(const std::string& key, Directions_name_generator& generator, int name_index,
                                         Recognition_data::Evaluator_base& sid, Recognition_data::Evaluator_base& eid,
                                         Road_name::Component_type component)
    : Evaluator_observer(key, Geodatabase::Value_type::text),
      generator_(generator),
      sid_(sid),
      eid_(eid),
      name_index_(name_index),
      component_(component) {}

Road_name_evaluator::~Road_name_evaluator() = default;

void Road_name_evaluator::get_edge_info(int record, std::string& out) {
  out = generator_.generate_road_name(name_index_, record, sid_).get_component(component_);
}

void Road_name_evaluator::get_adjacent_info(int record, int adjacent, std::string& out) {
  out = generator_.generate_adjacent_road_name(name_index_, record, adjacent, sid_, eid_).get_component(component_);
}

void Road_name_evaluator::get_to_junction_info(int record, std::string& out) {
  out = generator_.generate_intersection_name(name_index_, record, sid_).get_component(component_);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
