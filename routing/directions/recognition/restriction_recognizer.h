// Ruvalo::Restriction_recognizer: an event for each restriction the route
// enters, on a record's edge, at the junction where it starts or by the turn
// into it (a restriction that only penalises, or one the solve had to
// accept). Built by the recognizers factory, run by the launcher; one thread.
#pragma once

#include <string>
#include <vector>

#include "routing/directions/recognition/maneuver_recognizer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Restriction_recognizer : public Maneuver_recognizer {
 public:
  explicit Restriction_recognizer(std::string id);
  ~Restriction_recognizer() override;

  /// False without RESTRICTIONS; each run starts without a previous edge.
  bool start(const Recognition_data& data) override;
  /// One event (result type 11) at (record, 0.0) per distinct restriction
  /// name entered at the record, in byte order; whether any was appended.
  bool recognize_at(int record, const Recognition_data& data, Results& results) override;

 private:
  /// The names on the record's edge that were not on the previous edge;
  /// then remembers the edge's names.
  void recognize_at_edge_(int record, const Recognition_data& data, std::vector<std::string>& names);
  /// The names at the junction where the record starts (none for record 0).
  void recognize_at_junction_(int record, const Recognition_data& data, std::vector<std::string>& names) const;
  /// The names of the turn into the record.
  void recognize_at_turn_(int record, const Recognition_data& data, std::vector<std::string>& names) const;

  int restrictions_key_ = Recognition_data::s_invalid_key_index;
  // The restriction names of the previous record's edge, within one run.
  std::vector<std::string> previous_restrictions_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
