/*
 * Sorts line labels into groups by key and by parts that meet at their ends, and answers from
 * these groups whether a label may be placed and which one gives way. add_label grows the groups
 * label by label, joining those that a new part bridges. A group does not record which parts link
 * it, so both removals drop the whole key and add the remaining families again.
 */
#include "labeling/engine/connection.h"

#include "labeling/classes/label_class.h"

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

bool has_line_placement(const Label_family& family) { return is_line((*family.label_class).placement_position()); }

double total_length(const Points* part) { return part ? part->total_length() : 0.0; }

bool contains_label_of(const Connection::Group& group, const Label_family& family) {
  for (const Label& label : family.labels)
    if (group.count(ref_ptr<Label>(const_cast<Label*>(&label)))) return true;
  return false;
}

}  // namespace

Connection_set_key::Connection_set_key(const Label_family& family) : text(family.text) {
  const auto& symbol = (*family.label_class).get_label_symbol();
  if (symbol) {
    text_size = symbol->get_text_size();
    font_name = symbol->get_font_name();
  }
}

bool Connection_set_key::operator<(const Connection_set_key& other) const {
  if (text != other.text) return text < other.text;
  if (text_size < other.text_size) return true;
  if (other.text_size < text_size) return false;
  return font_name < other.font_name;
}

bool do_geometries_connect(const Points& a, const Points& b) {
  const Geometry::Point_2D& a0 = a.points.front();
  const Geometry::Point_2D& a1 = a.points.back();
  const Geometry::Point_2D& b0 = b.points.front();
  const Geometry::Point_2D& b1 = b.points.back();
  // Lines may run either way, so all four pairings count; a part that only touches the middle of
  // another does not connect.
  return same_point(a0, b0) || same_point(a0, b1) || same_point(a1, b0) || same_point(a1, b1);
}

void Connection::find_sets_that_label_connects_to(const Groups& groups, const Points& part, std::vector<int>& found) {
  found.clear();
  for (size_t i = 0; i < groups.size(); ++i)
    for (const auto& member : groups[i]) {
      const Points* other = member->get_geometry();
      if (other && !other->points.empty() && do_geometries_connect(*other, part)) {
        found.push_back(int(i));
        // One touching member is enough: pushing i again would make handle_found_connections merge
        // and erase whichever group had moved to that index.
        break;
      }
    }
}

void Connection::handle_found_connections(Groups& groups, const std::vector<int>& found, Label& label) {
  if (found.empty()) {
    groups.push_back(Group{ref_ptr<Label>(&label)});
    return;
  }
  Group& merged = groups[size_t(found[0])];
  merged.insert(ref_ptr<Label>(&label));
  // Going from the highest index down, each erase leaves the lower indices still to come
  // unchanged, and the reference merged, at the lowest, stays valid. With found {1, 3, 4}, group 4
  // goes into 1 and is erased, then 3.
  for (size_t k = found.size() - 1; k >= 1; --k) {
    const size_t index = size_t(found[k]);
    merged.insert(groups[index].begin(), groups[index].end());
    groups.erase(groups.begin() + std::ptrdiff_t(index));
  }
  for (const auto& member : merged) member->needs_review = true;
}

void Connection::add_label(Label_family& family) {
  if (!has_line_placement(family)) return;
  Groups& groups = sets_[Connection_set_key(family)];
  std::vector<int> found;
  for (Label& label : family.labels) {
    const Points* part = label.get_geometry();
    if (!part || part->points.empty()) continue;
    find_sets_that_label_connects_to(groups, *part, found);
    handle_found_connections(groups, found, label);
  }
}

void Connection::remove_label(Label_family& family) {
  if (!has_line_placement(family)) return;
  const auto entry = sets_.find(Connection_set_key(family));
  if (entry == sets_.end()) return;
  std::set<ref_ptr<Label_family>> others;
  for (const Group& group : entry->second) {
    const bool shared = contains_label_of(group, family);
    for (const auto& member : group) {
      if (member->family == &family) continue;
      others.insert(ref_ptr<Label_family>(member->family));
      // Marked here because add_label marks nobody when a label starts a new group, as one left
      // alone by this removal does.
      if (shared) member->needs_review = true;
    }
  }
  // Erased after the others are collected from it but before they are added, so that they form new
  // groups instead of joining the old ones.
  sets_.erase(entry);
  for (const auto& other : others) add_label(*other);
}

void Connection::remove_feature_family(Feature_family& feature) {
  if (feature.kind != 2) return;
  std::set<ref_ptr<Label_family>> others;
  for (auto& entry : feature.label_families) {
    const auto set = sets_.find(Connection_set_key(*entry.second));
    // Families of the feature can share a key; the first has then already collected the others and
    // erased the set.
    if (set == sets_.end()) continue;
    for (const Group& group : set->second)
      for (const auto& member : group)
        if (&member->family->get_feature_family() != &feature) others.insert(ref_ptr<Label_family>(member->family));
    sets_.erase(set);
  }
  for (const auto& other : others) add_label(*other);
}

bool Connection::should_attempt_placement(const Label_family& family, const Label& label, const Points& part) const {
  if (!has_line_placement(family)) return true;
  const auto set = sets_.find(Connection_set_key(family));
  if (set == sets_.end()) return true;
  const ref_ptr<Label> own(const_cast<Label*>(&label));
  const double length = part.points.empty() ? 0.0 : part.total_length();
  for (const Group& group : set->second) {
    if (!group.count(own)) continue;
    for (const auto& member : group) {
      if (member == own) continue;
      // A shown label that needs review blocks nobody unless it is also pending. The length test
      // is strict: against a settled part of length 150, a label on 120 gets false and one on 150
      // gets true.
      const bool settled = (member->is_visible() && !member->needs_review) || member->pending;
      if (settled && total_length(member->get_geometry()) > length) return false;
    }
    return true;
  }
  return true;
}

Label* Connection::label_to_remove(const Label_family& family, const Label& label) const {
  if (!has_line_placement(family)) return nullptr;
  const auto set = sets_.find(Connection_set_key(family));
  if (set == sets_.end()) return nullptr;
  const ref_ptr<Label> own(const_cast<Label*>(&label));
  for (const Group& group : set->second) {
    if (!group.count(own)) continue;
    // Unlike should_attempt_placement, this compares no lengths and counts a shown label even
    // while it needs review.
    for (const auto& member : group)
      if (member != own && (member->is_visible() || member->pending)) return member.get();
  }
  return nullptr;
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
