// Ruvalo::Recognizers_factory: turns a style's "recognition" entries into
// recognizer objects, reading each type's parameters. Immutable after
// construction; may be shared between threads.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "routing/directions/language/directions_configuration.h"
#include "routing/directions/recognition/maneuver_recognizer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Recognizers_factory {
 public:
  using Attribute_units = Geodatabase::Transportation_network_definition::Attribute_units;
  using Entry = Directions_configuration::Recognizer;
  using Recognizer_list =
      std::vector<std::pair<Directions_configuration::Recognizer_type, std::shared_ptr<Maneuver_recognizer>>>;

  Recognizers_factory();

  /// One pair for every entry that yields a recognizer, in entry order.
  /// units: of the network's directions length attribute; thresholds given
  /// in miles are converted to it (std::invalid_argument "Unsupported
  /// conversion" when it is not a length unit). Rule syntax errors and the
  /// double-turn entry's "Origin parameter was not found" and "Recognizer
  /// rule is empty" (std::runtime_error) leave with no list.
  Recognizer_list create(const std::vector<Entry>& entries, const Recognition_data& data, Attribute_units units) const;

 private:
  using Builder = std::shared_ptr<Maneuver_recognizer> (Recognizers_factory::*)(const Entry&, const Recognition_data&,
                                                                                Attribute_units) const;

  std::shared_ptr<Maneuver_recognizer> create_stop_recognizer_(const Entry& entry, const Recognition_data& data,
                                                               Attribute_units units) const;
  std::shared_ptr<Maneuver_recognizer> create_depart_recognizer_(const Entry& entry, const Recognition_data& data,
                                                                 Attribute_units units) const;
  std::shared_ptr<Maneuver_recognizer> create_simple_recognizer_(const Entry& entry, const Recognition_data& data,
                                                                 Attribute_units units) const;
  std::shared_ptr<Maneuver_recognizer> create_sequence_recognizer_(const Entry& entry, const Recognition_data& data,
                                                                   Attribute_units units) const;
  std::shared_ptr<Maneuver_recognizer> create_fork_recognizer_(const Entry& entry, const Recognition_data& data,
                                                               Attribute_units units) const;
  std::shared_ptr<Maneuver_recognizer> create_uturn_recognizer_(const Entry& entry, const Recognition_data& data,
                                                                Attribute_units units) const;
  std::shared_ptr<Maneuver_recognizer> create_event_recognizer_(const Entry& entry, const Recognition_data& data,
                                                                Attribute_units units) const;
  std::shared_ptr<Maneuver_recognizer> create_restriction_recognizer_(const Entry& entry, const Recognition_data& data,
                                                                      Attribute_units units) const;
  std::shared_ptr<Maneuver_recognizer> create_double_turn_recognizer_(const Entry& entry, const Recognition_data& data,
                                                                      Attribute_units units) const;
  std::shared_ptr<Maneuver_recognizer> create_door_transition_recognizer_(const Entry& entry,
                                                                          const Recognition_data& data,
                                                                          Attribute_units units) const;
  std::shared_ptr<Maneuver_recognizer> create_elevation_recognizer_(const Entry& entry, const Recognition_data& data,
                                                                    Attribute_units units) const;
  std::shared_ptr<Maneuver_recognizer> create_turning_arc_recognizer_(const Entry& entry, const Recognition_data& data,
                                                                      Attribute_units units) const;
  std::shared_ptr<Maneuver_recognizer> create_time_zone_recognizer_(const Entry& entry, const Recognition_data& data,
                                                                    Attribute_units units) const;

  // Filled by the constructor, never changed.
  std::map<Directions_configuration::Recognizer_type, Builder> builders_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
