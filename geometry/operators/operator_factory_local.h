// Operator factories: the abstract Operator_factory, the process-wide
// Operator_factory_local (get_instance()) and OperatorFactoryLocalImpl, whose
// table maps each registered operator type to its one shared operator. The
// table is filled by the constructor and only read afterwards, so lookups
// take no lock; the first get_instance() is the only synchronised step.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Operator_factory : public std::enable_shared_from_this<Operator_factory> {
 public:
  /// Whether an operator is registered for the code; never throws.
  virtual bool is_operator_supported(Operator::Operator_type type) const = 0;
  /// The shared operator of the code (not copied).
  virtual std::shared_ptr<Operator> get_operator(Operator::Operator_type type) = 0;

 protected:
  Operator_factory() = default;
  // Owners destroy a factory through the shared pointer made for its class.
  ~Operator_factory() = default;
  Operator_factory(const Operator_factory&) = delete;
  Operator_factory& operator=(const Operator_factory&) = delete;
};

class Operator_factory_local : public Operator_factory {
 public:
  /// The process-wide factory, made by the first call (safe when several
  /// threads make that call at once; when making it throws, the next call
  /// tries again). It lives until process exit.
  static const std::shared_ptr<Operator_factory_local>& get_instance();

  /// Defaults of a factory without operators: false and an empty pointer.
  bool is_operator_supported(Operator::Operator_type type) const override;
  std::shared_ptr<Operator> get_operator(Operator::Operator_type type) override;

 protected:
  Operator_factory_local() = default;
  ~Operator_factory_local() = default;
};

class OperatorFactoryLocalImpl final : public Operator_factory_local {
 public:
  /// Makes every built operator once and registers it under its code.
  OperatorFactoryLocalImpl();
  /// Releases the table's reference to every operator.
  ~OperatorFactoryLocalImpl();

  bool is_operator_supported(Operator::Operator_type type) const override;
  /// An unregistered code throws std::invalid_argument "Unsupported operator.".
  std::shared_ptr<Operator> get_operator(Operator::Operator_type type) override;

 private:
  struct Type_hash {
    size_t operator()(Operator::Operator_type type) const { return std::hash<int>()(type); }
  };
  using Table = std::unordered_map<Operator::Operator_type, std::shared_ptr<Operator>, Type_hash>;

  template <class Concrete>
  void register_();

  Table operators_;  // filled by the constructor, read-only afterwards
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
