#include "routing/directions/recognition/restriction_recognizer.h"

#include <algorithm>
#include <utility>

namespace Kaldo_pelltide {
namespace Ruvalo {

Restriction_recognizer::Restriction_recognizer(std::string id)
    : Maneuver_recognizer(std::move(id), Recognition_result::Recognizer_type::restriction) {}

Restriction_recognizer::~Restriction_recognizer() = default;

bool Restriction_recognizer::start(const Recognition_data& data) {
  restrictions_key_ = data.find_key(Recognition_data::s_restrictions);
  if (restrictions_key_ == Recognition_data::s_invalid_key_index) return false;
  previous_restrictions_.clear();
  return Maneuver_recognizer::start(data);
}

bool Restriction_recognizer::recognize_at(int record, const Recognition_data& data, Results& results) {
  std::vector<std::string> names;
  recognize_at_edge_(record, data, names);
  recognize_at_junction_(record, data, names);
  recognize_at_turn_(record, data, names);
  std::stable_sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (std::string& name : names) {
    auto result = make_result_(Recognition_result::Result_type::event);
    result->set_position({record, Recognition_result::Position::s_feature_begin},
                         {record, Recognition_result::Position::s_feature_begin});
    fill_common_properties_(record, data, result);
    result->set_extra(Recognition_result::Extra_data_type::maneuver_record, record);
    result->set_extra(Recognition_result::Extra_data_type::restriction_text, std::move(name));
    results.push_back(std::move(result));
  }
  return !names.empty();
}

void Restriction_recognizer::recognize_at_edge_(int record, const Recognition_data& data,
                                                std::vector<std::string>& names) {
  std::vector<std::string> current;
  data.get_evaluator(restrictions_key_).get_edge_info(record, current);
  // A restriction over consecutive edges is entered once, at its first edge.
  for (const std::string& name : current)
    if (std::find(previous_restrictions_.begin(), previous_restrictions_.end(), name) == previous_restrictions_.end())
      names.push_back(name);
  previous_restrictions_ = std::move(current);
}

void Restriction_recognizer::recognize_at_junction_(int record, const Recognition_data& data,
                                                    std::vector<std::string>& names) const {
  if (record <= 0) return;
  std::vector<std::string> junction;
  data.get_evaluator(restrictions_key_).get_to_junction_info(record - 1, junction);
  names.insert(names.end(), junction.begin(), junction.end());
}

void Restriction_recognizer::recognize_at_turn_(int record, const Recognition_data& data,
                                                std::vector<std::string>& names) const {
  std::vector<std::string> turn;
  data.get_evaluator(restrictions_key_).get_turn_info(record, turn);
  names.insert(names.end(), turn.begin(), turn.end());
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
