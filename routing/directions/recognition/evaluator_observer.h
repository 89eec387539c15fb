// The two bases of every directions evaluator: Evaluator_observer (an
// evaluator the manager updates) and Traversal_result_access_evaluator (one
// that reads the leg's traversal result, kept by pointer from each update).
// Evaluators are owned by the evaluators manager; one thread.
#pragma once

#include <string>

#include "geodatabase/core/value_types.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/recognition/evaluators_manager.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// An evaluator of a key (Recognition_data::Evaluator_base) that the
/// manager updates (Evaluators_manager::Observer_base). Adds nothing of its
/// own; evaluators that need no traversal derive from it directly.
class Evaluator_observer : public Recognition_data::Evaluator_base, public Evaluators_manager::Observer_base {
 public:
  Evaluator_observer(std::string key_name, Geodatabase::Value_type value_type)
      : Evaluator_base(std::move(key_name), value_type) {}
  ~Evaluator_observer() override;
};

/// An evaluator that reads the current traversal result. Its update keeps
/// the settings' traversal; a subclass that overrides update calls this one
/// first. Requires: no query before the first update (traversal() is null).
class Traversal_result_access_evaluator : public Evaluator_observer {
 public:
  using Evaluator_observer::Evaluator_observer;
  ~Traversal_result_access_evaluator() override;

  void update(const Evaluators_manager::Evaluators_settings& settings) override;

 protected:
  const Traversal_result* traversal() const { return traversal_; }

 private:
  // Set by each update; the traversal outlives the leg's queries.
  const Traversal_result* traversal_ = nullptr;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
