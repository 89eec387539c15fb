// Ruvalo::Landmarks_recognizer and Landmarks_conflicts_resolver.
#include "routing/directions/recognition/landmarks_recognizer.h"

#include <algorithm>
#include <cstdlib>

#include "routing/directions/core/recognition_data.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// Only the order of the two matters: when both recognizers report the same landmark, the guidance
// one stays.
constexpr int landmarks_guidance_priority_ = 32;
constexpr int landmarks_passage_priority_ = 31;
// Landmarks of groups this far apart (or nearer) are the same mention.
constexpr int landmarks_conflict_reach_ = 1;

}  // namespace

// --- conflicts

int Landmarks_conflicts_resolver::get_priority_(const Recognition_result& result) {
  // Any other recognizer type gets 0, sorts last and so loses to both landmark kinds.
  int type = 0;
  result.get_extra(Recognition_result::Extra_data_type::recognizer_type, type);
  if (type == static_cast<int>(Recognition_result::Recognizer_type::guidance_landmarks)) {
    return landmarks_guidance_priority_;
  }
  if (type == static_cast<int>(Recognition_result::Recognizer_type::passage_landmarks)) {
    return landmarks_passage_priority_;
  }
  return 0;
}

// Groups without maneuvers do not count towards the distance. With maneuver groups of sizes 2, 0
// and 3, landmarks of the first list get group 0 and those of the third get 1, so the two lists
// count as neighbours.
std::vector<Landmarks_conflicts_resolver::Recognized_landmark_info>
Landmarks_conflicts_resolver::get_recognized_landmarks_(std::vector<Results>& landmarks,
                                                        const std::vector<Results>& maneuvers) {
  std::vector<Recognized_landmark_info> entries;
  int group = 0;  // non-empty maneuver groups so far
  for (std::size_t g = 0; g < landmarks.size(); ++g) {
    for (std::unique_ptr<Recognition_result>& landmark : landmarks[g]) {
      Recognized_landmark_info entry;
      entry.group = group;
      landmark->get_extra(Recognition_result::Extra_data_type::landmark_source, entry.feature_class_name);
      landmark->get_extra(Recognition_result::Extra_data_type::landmark_object_id, entry.object_id);
      entry.priority = get_priority_(*landmark);
      // Points at the slot inside the list, so the lists must not grow, shrink or be reordered
      // until the removal is done.
      entry.result = &landmark;
      entries.push_back(std::move(entry));
    }
    if (g < maneuvers.size() && !maneuvers[g].empty()) ++group;
  }
  return entries;
}

// Relies on the sorted order: an entry can only delete later ones. A deleted entry deletes nothing
// itself: with one landmark at equal priority in groups 0, 1 and 2, group 0 removes group 1, and
// group 2 stays because it is two away.
void Landmarks_conflicts_resolver::remove_conflicting_landmarks_(std::vector<Recognized_landmark_info>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!*entries[i].result) continue;
    for (std::size_t j = i + 1; j < entries.size(); ++j) {
      Recognized_landmark_info& later = entries[j];
      if (*later.result && later.feature_class_name == entries[i].feature_class_name &&
          later.object_id == entries[i].object_id &&
          std::abs(later.group - entries[i].group) <= landmarks_conflict_reach_) {
        // Only empties the slot; the list keeps its size, so the pointers of the other entries
        // stay valid.
        later.result->reset();
      }
    }
  }
}

// Runs last, since closing the gaps moves results to other slots and leaves the entries' pointers
// stale. The remaining landmarks keep their order.
void Landmarks_conflicts_resolver::erase_removed_results_(std::vector<Results>& landmarks) {
  for (Results& list : landmarks) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  }
}

void Landmarks_conflicts_resolver::resolve(std::vector<Results>& landmarks, const std::vector<Results>& maneuvers) {
  std::vector<Recognized_landmark_info> entries = get_recognized_landmarks_(landmarks, maneuvers);
  // Stable, so that equal entries keep the order they were found in.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Recognized_landmark_info& a, const Recognized_landmark_info& b) {
                     // Higher priority comes first, so a guidance landmark in group 2 beats a
                     // passage one in group 1; the group decides only between equals.
                     if (a.priority != b.priority) return a.priority > b.priority;
                     return a.group < b.group;
                   });
  remove_conflicting_landmarks_(entries);
  erase_removed_results_(landmarks);
}

// --- the recognizer

Landmarks_recognizer::Landmarks_recognizer(std::vector<std::shared_ptr<Landmarks_item_recognizer>> recognizers,
                                           std::vector<Missing_source> missing)
    : recognizers_(std::move(recognizers)), missing_(std::move(missing)) {}

Landmarks_recognizer::~Landmarks_recognizer() = default;

// Finds are collected in separate lists, one per group, so no recognizer sees another's landmarks
// among the maneuvers and a failed search leaves the groups as they were.
bool Landmarks_recognizer::recognize(const Recognition_data& data, std::vector<Results>& groups) {
  if (recognizers_.empty()) return false;
  for (const auto& recognizer : recognizers_) recognizer->start_recognition(data);
  std::vector<Results> landmarks(groups.size());
  bool found = false;
  try {
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (const auto& recognizer : recognizers_) {
        if (recognizer->recognize(groups[g], landmarks[g])) found = true;
      }
    }
  } catch (...) {
    // No recognizer stays pointing at the data of a failed run.
    for (const auto& recognizer : recognizers_) recognizer->stop_recognition();
    throw;
  }
  // Makes room before anything is appended, so the moves below need no reallocation. The sizes are
  // taken before repeats are dropped and are thus an upper bound.
  for (std::size_t g = 0; g < groups.size(); ++g) groups[g].reserve(groups[g].size() + landmarks[g].size());
  for (const auto& recognizer : recognizers_) recognizer->stop_recognition();
  // Needs the groups still without the new landmarks, because the group numbering depends on which
  // of them are empty.
  Landmarks_conflicts_resolver::resolve(landmarks, groups);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::unique_ptr<Recognition_result>& landmark : landmarks[g]) groups[g].push_back(std::move(landmark));
  }
  return found;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
