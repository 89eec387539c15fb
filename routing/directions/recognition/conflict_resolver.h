// Ruvalo::Conflict_resolver: removes, trims, merges or replaces the
// recognition results of a leg that overlap, by the conflict rules of the
// directions style, priority by priority. Set up once per style by the
// recognition launcher and run once per leg, after recognition and before
// the results evaluator; it changes only the results it is given. One
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/directions_configuration.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Conflict_resolver {
 public:
  using Attribute_units = Geodatabase::Transportation_network_definition::Attribute_units;
  /// The results of a leg by record: outer index = record index, inner lists
  /// in recognizer order.
  using Result_groups = std::vector<std::vector<std::unique_ptr<Recognition_result>>>;
  using Slot = std::unique_ptr<Recognition_result>;

  /// One compiled rule. Ids are kept as texts beside their hashes, so that
  /// two ids sharing a hash are told apart; an empty result or origin means
  /// none.
  struct Conflict_description {
    using Action = void (*)(const Conflict_description& description, Slot& primary, Slot& secondary);

    std::uint32_t primary_id = 0;
    std::uint32_t secondary_id = 0;
    Action action = nullptr;
    std::uint32_t result_id = 0;
    double distance_threshold = Directions_configuration::Conflict::s_invalid_distance_threshold;  // length units
    std::uint32_t origin_id = 0;
    std::string primary;
    std::string secondary;
    std::string result;
    std::string origin;
  };

  Conflict_resolver();
  Conflict_resolver(const Conflict_resolver&) = delete;
  Conflict_resolver& operator=(const Conflict_resolver&) = delete;
  Conflict_resolver(Conflict_resolver&&) noexcept;
  Conflict_resolver& operator=(Conflict_resolver&&) noexcept;
  ~Conflict_resolver();

  /// Replaces the rules with the style's "conflictResolver" entries, in
  /// order within each priority. A distance threshold other than
  /// s_invalid_distance_threshold is in miles and converted to `units` (the
  /// network's directions length unit). Throws std::runtime_error "Unknown
  /// conflict resolve action" for an action outside the ten, and the
  /// converter's std::invalid_argument "Unsupported conversion" for a
  /// threshold `units` cannot hold; the old rules are then kept.
  void initialize(const std::vector<Directions_configuration::Conflict>& conflicts, Attribute_units units);

  /// Resolves the conflicts of the leg's results, priorities ascending, then
  /// drops the emptied slots (the others keep their order). Record lengths
  /// come from `data`'s LENGTH evaluator, whose failures pass through. A
  /// primary's scan starts again when a rule changes its id, at most (rules
  /// of the priority + 1) times for each result the scan has deleted, plus
  /// once: rules whose results feed each other in a cycle then leave the
  /// primary as it is instead of looping.
  void resolve(const Recognition_data& data, Result_groups& results) const;

 private:
  using Descriptions_ = std::vector<Conflict_description>;

  // Scans for the secondaries of the result at results[record][slot].
  static void process_result_(const Descriptions_& descriptions, const Recognition_data& data, Result_groups& results,
                              std::size_t record, std::size_t slot);
  // Applies the first rule for the pair, if its distance check (over the
  // leg's record_count records) passes. True when it deleted a result.
  static bool resolve_conflict_(const Descriptions_& descriptions, const Recognition_data& data, int record_count,
                                Slot& primary, Slot& secondary);
  static Conflict_description::Action get_resolve_action_(Directions_configuration::Conflict_resolve_action action);

  // The ten operations; each empties or refills the slots it is given.
  static void restrict_(const Conflict_description& description, Slot& primary, Slot& secondary);
  static void restrict_beginning_(const Conflict_description& description, Slot& primary, Slot& secondary);
  static void restrict_continuation_(const Conflict_description& description, Slot& primary, Slot& secondary);
  static void extend_(const Conflict_description& description, Slot& primary, Slot& secondary);
  static void merge_(const Conflict_description& description, Slot& primary, Slot& secondary);
  static void absorb_(const Conflict_description& description, Slot& primary, Slot& secondary);
  static void replace_primary_(const Conflict_description& description, Slot& primary, Slot& secondary);
  static void replace_secondary_(const Conflict_description& description, Slot& primary, Slot& secondary);
  static void merge_beginning_(const Conflict_description& description, Slot& primary, Slot& secondary);
  static void merge_ending_(const Conflict_description& description, Slot& primary, Slot& secondary);
  // The primary becomes the result spanning both; the secondary stays.
  static void make_extension_(const Conflict_description& description, Slot& primary,
                              const Recognition_result& secondary);
  // `source` becomes the rule's result over the secondary's span.
  static void make_replacement_(const Conflict_description& description, Slot& source,
                                const Recognition_result& secondary);

  // Rebuilt by initialize, then only read: the rules by priority, each list
  // in style order.
  std::map<int, Descriptions_> descriptions_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
