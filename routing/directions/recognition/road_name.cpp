#include "routing/directions/recognition/road_name.h"

#include <algorithm>
#include <cctype>

#include "routing/directions/recognition/evaluator_observer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// The weight of a differing part in compare, by Component_type.
constexpr unsigned Road_name_weights_[Road_name::s_component_count] = {1, 3, 3, 1, 2, 1, 1, 1};

bool road_name_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string road_name_trimmed(const std::string& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), road_name_space);
  const auto last = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(first), road_name_space);
  return std::string(first, last.base());
}

}  // namespace

Road_name::Road_name(int priority, Sources& sources, const Reader& read) : priority_(priority) {
  for (auto& source : sources) components_[source.first] = road_name_trimmed(read(source.second));
  if (components_.count(Component_type::full_name) != 0) return;
  std::string full;
  for (const auto& part : components_) {
    if (part.second.empty() || part.first == Component_type::language) continue;
    if (!full.empty()) full += ' ';
    full += part.second;
  }
  components_[Component_type::full_name] = std::move(full);
}

Road_name Road_name::from_edge(int record, int priority, Sources& sources) {
  return Road_name(priority, sources, [record](std::unique_ptr<Evaluator_observer>& source) {
    std::string text;
    source->get_edge_info(record, text);
    return text;
  });
}

Road_name Road_name::from_adjacent_edge(int record, int adjacent, int priority, Sources& sources) {
  return Road_name(priority, sources, [record, adjacent](std::unique_ptr<Evaluator_observer>& source) {
    std::string text;
    source->get_adjacent_info(record, adjacent, text);
    return text;
  });
}

Road_name Road_name::from_junction(int record, int priority, Sources& sources) {
  return Road_name(priority, sources, [record](std::unique_ptr<Evaluator_observer>& source) {
    std::string text;
    source->get_to_junction_info(record, text);
    return text;
  });
}

const std::string& Road_name::get_component(Component_type component) const {
  static const std::string none;
  const auto found = components_.find(component);
  return found == components_.end() ? none : found->second;
}

unsigned Road_name::compare(const Road_name& other) const {
  // Names read from a full-name field alone have no base name or prefix
  // type to tell roads apart: their full names do, with the weight of a
  // base name (else every street would be the first one, written another
  // way, and the sort would show its name along the whole route).
  const auto identified = [](const Road_name& n) {
    return n.components_.count(Component_type::prefix_type) != 0 ||
           n.components_.count(Component_type::street_name) != 0;
  };
  const bool by_full_name = !identified(*this) && !identified(other);
  unsigned level = s_identical;
  for (int c = 0; c < s_component_count && level < s_other_road; ++c) {
    const auto component = static_cast<Component_type>(c);
    const auto mine = components_.find(component);
    const auto theirs = other.components_.find(component);
    const bool mine_present = mine != components_.end(), theirs_present = theirs != other.components_.end();
    if (mine_present != theirs_present || (mine_present && mine->second != theirs->second)) {
      const bool full = component == Component_type::full_name;
      level = std::max(level, full && by_full_name ? s_other_road : Road_name_weights_[c]);
    }
  }
  return level;
}

bool Road_name::is_empty() const {
  return std::all_of(components_.begin(), components_.end(),
                     [](const std::pair<const Component_type, std::string>& part) { return part.second.empty(); });
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
