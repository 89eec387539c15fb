// Ruvalo::Directions_name_generator: the street names of every record of a
// leg (the primary name and the alternates of the style's NAME and
// ALT_NAME<n> attributes, read from the sources' street-name fields),
// de-duplicated, gap-filled by the fix-unnamed plugin and steadied by the
// names sort; and on demand the names of an adjacent edge and of a record's
// end junction. Ruvalo::Road_name_evaluator reads one part of them for the
// texts. Owned by the evaluators manager (the plugin too); one thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geodatabase/network/transportation_network_definition.h"
#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/recognition/evaluator_observer.h"
#include "routing/directions/recognition/road_name.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Fix_unnamed_plugin;

class Directions_name_generator {
 public:
  using Name = Road_name;
  using Source_directions = Geodatabase::Transportation_network_definition::Directions::Source_directions;

  static constexpr std::string_view s_name_evaluator = "NAME";
  static constexpr std::string_view s_alt_name_evaluator = "ALT_NAME";
  static constexpr std::string_view s_fix_unnamed_plugin = "FixUnnamed";

  /// The generator of the style's name attributes over the network's
  /// sources (position = source index): "NAME" first, then the attributes
  /// beginning "ALT_NAME" in text order, each part read from the source's
  /// street-name fields record of the name's position. Throws
  /// std::runtime_error "Primary name is not defined at configuration
  /// file." without a NAME attribute, and "Invalid index range of attribute
  /// names to access road names." when the alternates' numbers (nothing
  /// after the prefix: 1; no number: 0) are not consecutive once sorted.
  /// The plugin, when given, must outlive the generator.
  static std::unique_ptr<Directions_name_generator> create(
      const std::vector<Directions_configuration::Attribute>& attributes, const std::vector<Source_directions>& sources,
      Fix_unnamed_plugin* plugin);
  Directions_name_generator(const Directions_name_generator&) = delete;
  Directions_name_generator& operator=(const Directions_name_generator&) = delete;
  virtual ~Directions_name_generator();

  /// Recomputes every record's names for the settings' traversal: per
  /// record one name per key, a name dropped when an earlier one of the
  /// record is the same road; then the plugin's repair and the sort. A
  /// record, junction or adjacent edge without a source has names without
  /// parts. The field evaluators' failures propagate.
  virtual void update(const Evaluators_manager::Evaluators_settings& settings);

  /// The name `name_index` of the record as of the last update. Requires:
  /// indexes of the last update (else std::out_of_range).
  Name& generate_road_name(int name_index, int record, Recognition_data::Evaluator_base& sid);
  /// The name of adjacent edge `adjacent` at the record's end junction (the
  /// next record's names when it is the route's next edge); valid until the
  /// next call.
  Name& generate_adjacent_road_name(int name_index, int record, int adjacent, Recognition_data::Evaluator_base& sid,
                                    Recognition_data::Evaluator_base& eid);
  /// The name of the junction at the record's end; valid until the next call.
  Name& generate_intersection_name(int name_index, int record, Recognition_data::Evaluator_base& sid);

  /// The name keys, "NAME" first.
  const std::vector<std::string>& get_name_keys() const { return name_keys_; }
  /// Every record's names as of the last update.
  const std::vector<std::vector<Name>>& get_road_names() const { return road_names_; }
  void set_language(const std::string& language) { language_ = language; }
  const std::string& get_language() const { return language_; }

 private:
  Directions_name_generator(std::vector<std::string> keys, std::vector<Name::Sources> sources,
                            std::vector<std::vector<int>> priorities, Fix_unnamed_plugin* plugin);

  /// Names whose language part begins with the local language first, in a
  /// stable order (no local language is set: the order stays).
  void reorder_local_names_(std::vector<Name>& names) const;
  /// The priority of a name of a source (0 for a source without entries).
  int priority_(int source, std::size_t name_index) const;

  // Set by create.
  const std::vector<std::string> name_keys_;
  const std::string local_language_;
  std::vector<Name::Sources> name_sources_;         // per name index; updated by update
  const std::vector<std::vector<int>> priorities_;  // per source, per name index
  // Replaced by update.
  std::vector<std::vector<Name>> road_names_;
  // Filled on demand for one record at a time.
  std::vector<std::pair<bool, std::vector<Name>>> adjacent_cache_;
  int adjacent_cache_record_ = -1;
  std::vector<std::pair<bool, Name>> intersection_cache_;
  int intersection_cache_record_ = -1;
  Fix_unnamed_plugin* const fix_unnamed_plugin_;
  std::string language_;
};

/// A text evaluator of one part of a record's name number `name_index`:
/// of its edge, of an adjacent edge at its end, of its end junction.
class Road_name_evaluator : public Evaluator_observer {
 public:
  /// The generator and the SID and EID evaluators must outlive it.
  Road_name_evaluator(const std::string& key, Directions_name_generator& generator, int name_index,
                      Recognition_data::Evaluator_base& sid, Recognition_data::Evaluator_base& eid,
                      Road_name::Component_type component);
  ~Road_name_evaluator() override;

  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  using Evaluator_base::get_to_junction_info;
  void get_edge_info(int record, std::string& out) override;
  void get_adjacent_info(int record, int adjacent, std::string& out) override;
  void get_to_junction_info(int record, std::string& out) override;

 private:
  Directions_name_generator& generator_;
  Recognition_data::Evaluator_base& sid_;
  Recognition_data::Evaluator_base& eid_;
  const int name_index_;
  const Road_name::Component_type component_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
