// Dynamic attribute evaluators of a network view: the abstract evaluator,
// the function evaluator (an attribute's value combined with a solve
// parameter by a comparison or an arithmetic operator), and the per-view
// set that tells, per attribute and element, whether a value comes from an
// evaluator or from the stored weights. Owned by the view, built in its
// constructor and read-only afterwards; one thread at a time, as the view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/network/transportation_network_view.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Transportation_network_evaluator {
 public:
  using Attribute_value = Transportation_network_definition::Attribute_value;
  using Edge_range = Transportation_network_view::Edge_range;
  using Time_usage = Transportation_network_view::Time_usage;

  virtual ~Transportation_network_evaluator() = default;
  virtual bool is_time_aware() const = 0;
  virtual Attribute_value get_value(std::int64_t eid) const = 0;
  virtual Attribute_value get_value(const Edge_range& range) const = 0;
  virtual Attribute_value get_value_at_time(std::int64_t eid, const Common::Date_time& time, Time_usage usage) const = 0;
  virtual Attribute_value get_value_at_time(const Edge_range& range, const Common::Date_time& time,
                                            Time_usage usage) const = 0;
  virtual void set_parameter_value(const std::string& name, const Attribute_value& value) = 0;
};

/// function(value of the argument attribute, the parameter's value).
class Function_evaluator : public Transportation_network_evaluator {
 public:
  /// The operator, stateless.
  class Function {
   public:
    virtual Attribute_value operator()(double a, double b) const = 0;
    virtual ~Function() = default;
  };

  /// Reads the assignment's data ("Arg1AttributeNameOrConstantValue",
  /// "Arg2ParameterNameOrConstantValue", "Operator") and takes the
  /// parameter's default. An unknown operator or argument attribute, or a
  /// parameter missing or without a default, throws 93
  /// "Function_evaluator::Function_evaluator: ..." saying which.
  Function_evaluator(const Transportation_network_definition::Attribute& attribute,
                     const Transportation_network_definition::Assignment& assignment,
                     const Transportation_network_view& view);

  bool is_time_aware() const override { return false; }
  /// Throws 93 "Function_evaluator::get_value: ..." for an argument value
  /// of another type and for an assignment that named no operator.
  Attribute_value get_value(std::int64_t eid) const override;
  Attribute_value get_value(const Edge_range& range) const override;
  Attribute_value get_value_at_time(std::int64_t eid, const Common::Date_time& time, Time_usage usage) const override;
  Attribute_value get_value_at_time(const Edge_range& range, const Common::Date_time& time,
                                    Time_usage usage) const override;
  void set_parameter_value(const std::string& name, const Attribute_value& value) override;

 private:
  const Transportation_network_view* view_;
  Transportation_network_definition::Element_type element_type_;
  std::int32_t argument_attribute_ = -1;
  std::unique_ptr<Function> function_;  // null when the assignment named none
  bool is_restriction_ = false;
  std::string parameter_name_;
  double operand_ = -1.0;
};

class Transportation_network_evaluators {
 public:
  using Edge_direction = Transportation_network_definition::Edge_direction;
  /// Class ids of the dynamic evaluator kinds; any other is stored.
  static constexpr const char* function_evaluator_clsid = "{92B433F5-556E-4A39-B674-D02213634CC4}";
  static constexpr const char* traffic_evaluator_clsid = "{848AA108-2899-4830-9405-4B02AD3CD312}";

  /// Builds the evaluators of the view's network definition. Assignments
  /// naming unknown attributes or sources throw 93
  /// "Transportation_network_evaluators: ..." with the names; a traffic
  /// assignment on junctions or turns 93 "Bad traffic edge evaluator: ...".
  explicit Transportation_network_evaluators(const Transportation_network_view& view);
  ~Transportation_network_evaluators();

  /// A new evaluator of the assignment's kind, null for a stored kind.
  static std::unique_ptr<Transportation_network_evaluator> create_evaluator(
      const Transportation_network_definition::Attribute& attribute,
      const Transportation_network_definition::Assignment& assignment, const Transportation_network_view& view,
      const std::shared_ptr<Transportation_network>& network);

  // Requires: 0 <= attribute < n (the view checks); ids valid.
  const Transportation_network_evaluator* get_junction_evaluator(std::int32_t attribute, std::int64_t eid) const;
  const Transportation_network_evaluator* get_turn_evaluator(std::int32_t attribute, std::int64_t eid) const;
  const Transportation_network_evaluator* get_edge_evaluator(std::int32_t attribute, std::int32_t edge,
                                                             Edge_direction direction) const;
  bool all_junction_values_stored(std::int32_t attribute) const;
  bool all_turn_values_stored(std::int32_t attribute) const;
  bool all_edge_values_stored(std::int32_t attribute, Edge_direction direction) const;
  bool are_junction_values_time_aware(std::int32_t attribute) const;
  bool are_edge_values_time_aware(std::int32_t attribute) const;
  bool are_turn_values_time_aware(std::int32_t attribute) const;
  void set_attribute_parameter_value(std::int32_t attribute, const std::string& name,
                                     const Transportation_network_definition::Attribute_value& value);

  struct Cache {
    bool all_junction_values_stored = true;
    bool all_turn_values_stored = true;
    bool all_along_edge_values_stored = true;
    bool all_against_edge_values_stored = true;
    bool junction_values_time_aware = false;
    bool edge_values_time_aware = false;
    bool turn_values_time_aware = false;
    std::unique_ptr<Transportation_network_evaluator> junction_evaluator, turn_evaluator, along_edge_evaluator,
        against_edge_evaluator;
    std::vector<std::unique_ptr<Transportation_network_evaluator>> source_evaluators;
    std::vector<std::unique_ptr<Transportation_network_evaluator>> against_source_evaluators;
  };

 private:
  Memory_mapped_network_index::Network_index* network_index_;  // the view's; not owned
  std::vector<Cache> caches_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
