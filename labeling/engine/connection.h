// Connection: groups of line labels with the same text, text size and font
// whose parts meet end to end, so that each group shows one label, the one on
// the longest part. Owned by the label engine; update thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "labeling/families/feature_family.h"

namespace Kaldo_pelltide {
namespace Labeling {

// Ordered by text (bytes), then text size, then font name.
struct Connection_set_key {
  explicit Connection_set_key(const Label_family& family);
  bool operator<(const Connection_set_key& other) const;

  std::string text;
  float text_size = 0.0f;
  std::string font_name;
};

// Whether the parts share an end point (exact comparison); both have points.
bool do_geometries_connect(const Points& a, const Points& b);

class Connection {
 public:
  // Labels linked by a chain of parts that touch at end points; a label is in
  // at most one group of its key.
  using Group = std::set<ref_ptr<Label>>;
  using Groups = std::vector<Group>;

  // Appends, ascending and once each, the index of every group with a label
  // whose part connects to part.
  static void find_sets_that_label_connects_to(const Groups& groups, const Points& part, std::vector<int>& found);
  // Puts the label into the first found group, merges the other found groups
  // into it and marks the merged group for review; a new group when none.
  static void handle_found_connections(Groups& groups, const std::vector<int>& found, Label& label);

  // The operations below do nothing for a family whose class has no line
  // placement.
  void add_label(Label_family& family);
  // Rebuilds the family's groups without it; labels that shared a group with
  // it need review.
  void remove_label(Label_family& family);
  // Rebuilds the groups of the feature's keys without its families.
  void remove_feature_family(Feature_family& feature);
  // False while a connected label on a longer part is settled or pending.
  bool should_attempt_placement(const Label_family& family, const Label& label, const Points& part) const;
  // The other shown or pending label of the label's group, which now gives
  // way; null when none.
  Label* label_to_remove(const Label_family& family, const Label& label) const;

 private:
  std::map<Connection_set_key, Groups> sets_;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
