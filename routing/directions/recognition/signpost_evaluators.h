// The signpost evaluators over the shared Signpost_cache: SIGN_ID,
// EXIT_NAME, BRANCH and DESTINATION of the sign passed on the way into a
// record. Owned by the evaluators manager; one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "routing/directions/recognition/evaluator_observer.h"
#include "routing/directions/recognition/signpost_cache.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// SIGN_ID: the sign's id in 32 bits (its low half), -1 for none.
class Signpost_evaluator : public Evaluator_observer {
 public:
  explicit Signpost_evaluator(const std::shared_ptr<Signpost_cache>& cache);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, int& out) override;

 private:
  const std::shared_ptr<Signpost_cache> cache_;
};

/// EXIT_NAME: the sign's exit name, empty for none.
class Signpost_exit_evaluator : public Evaluator_observer {
 public:
  explicit Signpost_exit_evaluator(const std::shared_ptr<Signpost_cache>& cache);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, std::string& out) override;

 private:
  const std::shared_ptr<Signpost_cache> cache_;
};

/// BRANCH: the sign's branches ("name direction"); replaces the list.
class Branch_evaluator : public Evaluator_observer {
 public:
  explicit Branch_evaluator(const std::shared_ptr<Signpost_cache>& cache);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, std::vector<std::string>& out) override;

 private:
  const std::shared_ptr<Signpost_cache> cache_;
};

/// DESTINATION: the sign's destinations; replaces the list.
class Destination_evaluator : public Evaluator_observer {
 public:
  explicit Destination_evaluator(const std::shared_ptr<Signpost_cache>& cache);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, std::vector<std::string>& out) override;

 private:
  const std::shared_ptr<Signpost_cache> cache_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
