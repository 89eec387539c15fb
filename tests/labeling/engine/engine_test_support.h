// Test doubles for the label engine: a label layer that records every call,
// a data source over a table of features and a text symbol that measures
// 10 pixels a byte by 12 pixels. All on the test thread.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "labeling/classes/label_class.h"
#include "labeling/engine/label_data_source.h"
#include "labeling/engine/label_engine.h"
#include "labeling/engine/label_layer_interface.h"
#include "labeling/placement/render_position.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace Testing {

// A point as a comparable value.
inline std::pair<double, double> xy(const Geometry::Point_2D& p) { return {p.x, p.y}; }

class Fixed_symbol : public Label_symbol_interface {
 public:
  explicit Fixed_symbol(float size = 10, std::string font = "Sans") : size_(size), font_(std::move(font)) {}
  void init_from_JSON(Common::JSON_parser&) override {}
  Geometry::Envelope_2D measure_text(const std::string& text) const override {
    return Geometry::Envelope_2D(0, 0, 10.0 * double(text.size()), 12);
  }
  float get_text_size() const override { return size_; }
  const std::string& get_font_name() const override { return font_; }

 private:
  float size_;
  std::string font_;
};

// A graphic label as the layer holds it.
struct Graphic_label {
  std::string text;
  Geometry::Point_2D anchor, offset;
  double angle_deg = 0;
  bool visible = true;
};

// Records every call as one line of text and keeps the graphic labels.
class Recording_layer : public Label_layer_interface {
 public:
  int add_graphic_label(const std::string& text, const Label_class&, const Render_position& position) override {
    const int id = next_id_++;
    labels[id] = Graphic_label{text, position.feature_anchor(), position.offset(), position.angle_deg(), true};
    log("add " + std::to_string(id) + " " + text);
    return id;
  }
  void set_graphic_label_position(int id, const Geometry::Point_2D& anchor) override {
    labels.at(id).anchor = anchor;
    log("position " + std::to_string(id));
  }
  void set_graphic_label_text(int id, const std::string& text) override {
    labels.at(id).text = text;
    log("text " + std::to_string(id) + " " + text);
  }
  void set_graphic_label_offset(int id, const Geometry::Point_2D& offset) override {
    labels.at(id).offset = offset;
    log("offset " + std::to_string(id));
  }
  void set_graphic_label_angle(int id, double degrees) override {
    labels.at(id).angle_deg = degrees;
    log("angle " + std::to_string(id));
  }
  void set_graphic_label_visibility(int id, bool visible) override {
    labels.at(id).visible = visible;
    log(std::string(visible ? "show " : "hide ") + std::to_string(id));
  }
  void remove_graphic_label(int id) override {
    labels.erase(id);
    log("remove " + std::to_string(id));
  }
  void before_add_update_label_class(const std::shared_ptr<Label_class>& label_class) override {
    log("before add class");
    if (on_before_add) on_before_add(label_class);
  }
  void after_add_update_label_class(const std::shared_ptr<Label_class>&) override { log("after add class"); }
  void before_remove_label_class(const std::shared_ptr<Label_class>&) override { log("before remove class"); }
  void after_remove_label_class(const std::shared_ptr<Label_class>&) override { log("after remove class"); }

  // The texts of the visible graphic labels, sorted.
  std::vector<std::string> shown() const {
    std::vector<std::string> texts;
    for (const auto& entry : labels)
      if (entry.second.visible) texts.push_back(entry.second.text);
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  // The visible graphic label of that text; fails the test when not one.
  const Graphic_label* find_shown(const std::string& text) const {
    const Graphic_label* found = nullptr;
    for (const auto& entry : labels)
      if (entry.second.visible && entry.second.text == text) {
        if (found) return nullptr;
        found = &entry.second;
      }
    return found;
  }
  // The calls since the last take.
  std::vector<std::string> take_calls() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

  std::map<int, Graphic_label> labels;
  std::vector<std::string> calls;
  std::function<void(const std::shared_ptr<Label_class>&)> on_before_add;

 private:
  void log(const std::string& line) { calls.push_back(line); }
  int next_id_ = 0;
};

// One feature of the table: its id within the source, its parts and text.
struct Table_feature {
  std::int64_t feature;
  std::vector<std::vector<Geometry::Point_2D>> parts;
  std::string text;
  double width_pixel = 0;
};

// Delivers the table's features whose first point lies in the query's
// extent (or, with ids, the listed ones), asking the recognizer first.
class Table_data_source : public Label_data_source {
 public:
  void set_query(const Label_class&, const Extent_properties& extent, const std::vector<Feature_data::Id>& ids,
                 const std::shared_ptr<Feature_recognizer>& recognizer) override {
    ++queries;
    pending_.clear();
    for (const Table_feature& feature : table) {
      const Feature_data::Id id{source_id, feature.feature};
      if (!ids.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
      const Geometry::Point_2D& p = feature.parts.front().front();
      const bool inside = extent.extent.first.contains(p) || (extent.extent.count == 2 && extent.extent.second.contains(p));
      if (!inside || recognizer->is_feature_known(id)) continue;
      pending_.push_back(&feature);
    }
    next_ = 0;
  }
  bool get_next_feature(Feature_data& record) override {
    if (next_ >= pending_.size()) return false;
    const Table_feature& feature = *pending_[next_++];
    record.clear();
    record.set_id(Feature_data::Id{source_id, feature.feature});
    for (const auto& part : feature.parts) {
      if (part.size() == 1)
        record.add_point(part.front());
      else if (same_point(part.front(), part.back()))
        record.add_ring(part);
      else
        record.add_line(part);
    }
    record.set_width_pixel(feature.width_pixel);
    record.set_text(feature.text);
    ++delivered;
    return true;
  }

  std::vector<Table_feature> table;
  int queries = 0;
  int delivered = 0;

 private:
  std::vector<const Table_feature*> pending_;
  size_t next_ = 0;
};

inline std::shared_ptr<Label_class_> make_class(Label_position position, const std::string& expression = "[NAME]",
                                                const std::shared_ptr<Label_symbol_interface>& symbol =
                                                    std::make_shared<Fixed_symbol>()) {
  auto label_class = std::make_shared<Label_class_>(symbol, expression);
  label_class->set_placement_position(position);
  return label_class;
}

inline Map_renderer::Normalized_extent_2D extent(double xmin, double ymin, double xmax, double ymax) {
  Map_renderer::Normalized_extent_2D made;
  made.first.set_coords(xmin, ymin, xmax, ymax);
  return made;
}

}  // namespace Testing
}  // namespace Labeling
}  // namespace Kaldo_pelltide
