/*
 * Fills the target's integer data from two results by running one stateless strategy for each data
 * type, in a fixed order. The table decides who wins a conflict: the primary alone, the primary
 * before the secondary, or the larger value. A type absent from the table is not carried over
 * here, so a new one needs its own entry.
 */
#include "routing/directions/recognition/extra_data_mixer.h"

#include <memory>
#include <vector>

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
using Mixed_extra_ = Recognition_result::Extra_data_type;

// Built once (the local static's thread-safe initialisation), freed at exit.
const std::vector<std::unique_ptr<Extra_data_mixer::Data_mixer>>& get_extra_data_mixers_() {
  // A lambda fills the table because unique_ptr elements cannot be copied out of an initializer
  // list.
  static const auto mixers = [] {
    std::vector<std::unique_ptr<Extra_data_mixer::Data_mixer>> table;
    table.push_back(std::make_unique<Extra_data_mixer::Copy_primary<int>>(Mixed_extra_::sequence_end_record));
    table.push_back(std::make_unique<Extra_data_mixer::Copy_primary<int>>(Mixed_extra_::stop_index));
    table.push_back(std::make_unique<Extra_data_mixer::Copy_primary<int>>(Mixed_extra_::cross_record));
    // The larger index wins whichever side holds it: 4 and 7 give 7.
    table.push_back(std::make_unique<Extra_data_mixer::Copy_max<int>>(Mixed_extra_::maneuver_record));
    table.push_back(std::make_unique<Extra_data_mixer::Copy_primary<int>>(Mixed_extra_::recognizer_type));
    table.push_back(std::make_unique<Extra_data_mixer::Copy_any<int>>(Mixed_extra_::door_transition_type));
    table.push_back(std::make_unique<Extra_data_mixer::Copy_any<int>>(Mixed_extra_::destination_record));
    table.push_back(std::make_unique<Extra_data_mixer::Copy_any<int>>(Mixed_extra_::stop_type));
    table.push_back(std::make_unique<Extra_data_mixer::Copy_any<int>>(Mixed_extra_::department_type));
    return table;
  }();
  return mixers;
}
}  // namespace

Extra_data_mixer::Data_mixer::~Data_mixer() = default;

void Extra_data_mixer::mix(const Recognition_result& primary, const Recognition_result& secondary,
                           Recognition_result& target) {
  // A strategy that finds no datum writes nothing, so a value the target already holds for that
  // type stays.
  for (const auto& mixer : get_extra_data_mixers_()) mixer->mix(primary, secondary, target);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
