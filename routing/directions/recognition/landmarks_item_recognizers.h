// Ruvalo::Landmarks_item_recognizer and its two kinds: the guidance
// recognizer (the nearest landmark around a maneuver point, with its corner
// relative to the direction of arrival) and the passage recognizer (every
// landmark along the stretch a group of maneuvers covers, with its side).
// Each searches one landmark source through a Landmark_browser. Owned by the
// landmarks recognizer; they hold the recognition data only between start
// and stop of one run, on one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "routing/directions/core/recognition_result.h"
#include "routing/directions/recognition/landmark_browser.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Operator_sub_curve;
class Polyline;
}  // namespace Geometry
namespace Ruvalo {

class Recognition_data;

class Landmarks_item_recognizer {
 public:
  using Results = std::vector<std::unique_ptr<Recognition_result>>;
  using Position = Recognition_result::Position;

  /// `id_text` identifies the recognizer's class; its hash is the recognizer
  /// id of every result it makes, which also carry `string_id`.
  Landmarks_item_recognizer(std::string id_text, Landmarks_context context, std::string string_id);
  Landmarks_item_recognizer(const Landmarks_item_recognizer&) = delete;
  Landmarks_item_recognizer& operator=(const Landmarks_item_recognizer&) = delete;
  virtual ~Landmarks_item_recognizer();

  /// Keeps the data for the run and looks up key "LEVEL".
  virtual void start_recognition(const Recognition_data& data);
  /// Adds the landmarks found for one group's maneuvers to `landmarks`;
  /// whether it found any. Browser and geometry failures pass through.
  virtual bool recognize(const Results& maneuvers, Results& landmarks) = 0;
  /// Forgets the data.
  virtual void stop_recognition();

  std::uint32_t get_recognizer_id() const { return recognizer_id_; }
  const Landmarks_context& get_context() const { return context_; }
  const std::string& get_string_id() const { return string_id_; }

 protected:
  /// A landmark event at `position` (start and end) for the location.
  std::unique_ptr<Recognition_result> make_landmark_(const Position& position, const Landmark_location& location,
                                                     Recognition_result::Landmark_position side,
                                                     Recognition_result::Recognizer_type type) const;
  /// Whether levels are compared: the style has "LEVEL" and the source a
  /// level field.
  bool match_levels_() const { return level_key_ >= 0 && !context_.level_field_name.empty(); }
  int read_level_(int record) const;
  long long read_edge_id_(int record) const;
  /// The record's shape; empty when the style has none for it.
  std::shared_ptr<Geometry::Polyline> read_shape_(int record) const;

  // Set between start and stop of a run, else none and -1. The browser
  // keeps its prepared query for every search of the run.
  const Recognition_data* data_ = nullptr;
  int level_key_ = -1;
  std::unique_ptr<Landmark_browser> browser_;

 private:
  // Set by the constructor.
  const std::string id_text_;
  const std::uint32_t recognizer_id_;
  const Landmarks_context context_;
  const std::string string_id_;
};

class Guidance_landmarks_recognizer : public Landmarks_item_recognizer {
 public:
  static constexpr const char* s_id_text = "#landmarks:guidance";

  Guidance_landmarks_recognizer(Landmarks_context context, std::string string_id);
  ~Guidance_landmarks_recognizer() override;

  void start_recognition(const Recognition_data& data) override;
  /// One landmark for each rule-based, sequence, U-turn or turning-arc
  /// maneuver that is no event, appended in maneuver order.
  bool recognize(const Results& maneuvers, Results& landmarks) override;
  void stop_recognition() override;

  /// The corner of a landmark seen at `landmark_azimuth` from a maneuver
  /// arrived at along `from_azimuth` (degrees): near left / right ahead,
  /// far left / right behind; none for NaN.
  static Recognition_result::Landmark_position corner_position(double from_azimuth, double landmark_azimuth);

 private:
  /// The nearest landmark around the first vertex of the record's shape,
  /// or none.
  std::unique_ptr<Recognition_result> recognize_landmark_(const Position& position) const;
  bool search_landmark_(const Route_segment& segment, Landmark_location& nearest) const;

  int from_azimuth_key_ = -1;  // set between start and stop
};

class Passage_landmarks_recognizer : public Landmarks_item_recognizer {
 public:
  static constexpr const char* s_id_text = "#landmarks:passage";

  /// The pieces of the route between two positions, cut from the records'
  /// shapes with the shared sub-curve operator.
  class Route_segments_builder {
   public:
    Route_segments_builder();
    ~Route_segments_builder();
    /// Pieces from `first` to `last` (first <= last) over the records that
    /// are edges; level -1. The sub-curve operator's failures pass through.
    std::vector<Route_segment> get_route_segments(const Passage_landmarks_recognizer& owner, const Position& first,
                                                  const Position& last);

   private:
    void convert_route_item_(const Passage_landmarks_recognizer& owner, const Position& first, const Position& last);
    void convert_single_road_(const Passage_landmarks_recognizer& owner, int record, double from, double to);

    std::vector<Route_segment> segments_;                      // under construction
    std::shared_ptr<Geometry::Operator_sub_curve> sub_curve_;  // set once
  };

  Passage_landmarks_recognizer(Landmarks_context context, std::string string_id);
  ~Passage_landmarks_recognizer() override;

  /// Every landmark along the stretch of the group's maneuvers (headers,
  /// footers and events left out) with its side; none at the stretch's
  /// first or last point, none exactly on the route's line.
  bool recognize(const Results& maneuvers, Results& landmarks) override;

  /// The position on the route of a location found on a piece.
  static Position get_pos_on_route_(const Landmark_location& location);
  /// Left (c > 0) or right of the nearest part, none when on its line.
  static Recognition_result::Landmark_position recognize_landmark_side_(const Landmark_location& location);

 private:
  friend class Route_segments_builder;

  /// The smallest start and the largest end of the group's maneuvers;
  /// false without any.
  static bool get_item_positions_(const Results& maneuvers, Position& first, Position& last);
  bool search_nearest_landmarks_(const std::vector<Route_segment>& segments, Results& landmarks) const;

  Route_segments_builder builder_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
