// Ruvalo::Landmarks_recognizer, which runs the item recognizers of a style's
// landmark searches over every group of maneuver results and appends the
// landmarks they find to their groups, and Landmarks_conflicts_resolver,
// which keeps one of each landmark found in the same or neighbouring groups.
// The directions generator owns the recognizer (made by
// Landmarks_recognizer_factory) and runs it after the recognition launcher;
// one thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "routing/directions/recognition/landmarks_item_recognizers.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Recognition_data;

class Landmarks_conflicts_resolver {
 public:
  using Results = Landmarks_item_recognizer::Results;

  /// One landmark result of the lists being resolved.
  struct Recognized_landmark_info {
    int group = -1;                                         // non-empty maneuver groups before the landmark's group
    std::string feature_class_name;                         // landmark_source
    int object_id = -1;                                     // landmark_object_id
    int priority = 0;                                       // 32 guidance, 31 passage
    std::unique_ptr<Recognition_result>* result = nullptr;  // the slot in its list
  };

  /// Deletes from `landmarks` (one list per maneuver group) every landmark
  /// that a landmark of higher priority, or of equal priority in an earlier
  /// group, already reports (same feature class and object id) within one
  /// group of it; the order of the rest is kept.
  static void resolve(std::vector<Results>& landmarks, const std::vector<Results>& maneuvers);

 private:
  static std::vector<Recognized_landmark_info> get_recognized_landmarks_(std::vector<Results>& landmarks,
                                                                         const std::vector<Results>& maneuvers);
  static int get_priority_(const Recognition_result& result);
  static void remove_conflicting_landmarks_(std::vector<Recognized_landmark_info>& entries);
  static void erase_removed_results_(std::vector<Results>& landmarks);
};

class Landmarks_recognizer {
 public:
  using Results = Landmarks_item_recognizer::Results;

  /// A landmark source whose feature class could not be opened: its
  /// searches are left out.
  struct Missing_source {
    int network_source = -1;  // index of the network source naming it
    std::string feature_class_name;
  };

  explicit Landmarks_recognizer(std::vector<std::shared_ptr<Landmarks_item_recognizer>> recognizers,
                                std::vector<Missing_source> missing = {});
  Landmarks_recognizer(const Landmarks_recognizer&) = delete;
  Landmarks_recognizer& operator=(const Landmarks_recognizer&) = delete;
  ~Landmarks_recognizer();

  /// Runs every item recognizer over every group, drops repeated
  /// landmarks and appends the rest to their groups, in order; whether any
  /// item recognizer found something. Item recognizer failures pass
  /// through, every recognizer stopped and the groups unchanged.
  bool recognize(const Recognition_data& data, std::vector<Results>& groups);

  const std::vector<std::shared_ptr<Landmarks_item_recognizer>>& get_recognizers() const { return recognizers_; }
  const std::vector<Missing_source>& get_missing_sources() const { return missing_; }

 private:
  // Set by the constructor.
  const std::vector<std::shared_ptr<Landmarks_item_recognizer>> recognizers_;
  const std::vector<Missing_source> missing_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
