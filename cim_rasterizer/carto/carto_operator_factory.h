// Carto_operator_factory: the one process-wide table of carto operators, made
// on first use and kept until exit. The table never changes after it is made,
// so any thread may look operators up without a lock.
#pragma once

#include <memory>
#include <unordered_map>

#include "cim_rasterizer/carto/carto_operator.h"
#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Carto_operator_factory : public std::enable_shared_from_this<Carto_operator_factory> {
 public:
  /// The shared factory, made with every operator on the first call.
  static std::shared_ptr<Carto_operator_factory> get_instance();

  /// The shared operator of the type. Throws std::invalid_argument
  /// "unsupported carto operator" for a type the factory does not hold.
  std::shared_ptr<Carto_operator> get_operator(Carto_operator::Carto_operator_type type) const;
  bool is_operator_supported(Carto_operator::Carto_operator_type type) const;

  Carto_operator_factory(const Carto_operator_factory&) = delete;
  Carto_operator_factory& operator=(const Carto_operator_factory&) = delete;

 private:
  struct Private_tag_ {};

 public:
  /// Made only by get_instance (through make_shared, hence public with a private tag).
  explicit Carto_operator_factory(Private_tag_);

 private:
  // Guards the creation of the instance and the copy of its pointer.
  static Common::Mutex m_instance_lock;
  static std::shared_ptr<Carto_operator_factory> instance_ PELLTIDE_GUARDED_BY(m_instance_lock);

  // Filled in the constructor, read-only afterwards.
  std::unordered_map<int, std::shared_ptr<Carto_operator>> operators_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
