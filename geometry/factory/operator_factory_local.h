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

#include "geometry/model/map_geometry.h"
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

  // Diagnostic file functions: a geometry saved to or loaded from a file as
  // geometry JSON, WKT or a shape buffer through the format operators, with
  // flags 0 and no type imposed. Nothing in the engine calls them. A null
  // path throws std::invalid_argument (empty message) first.

  /// Writes the JSON of the geometry and the spatial reference (may be null);
  /// a file that cannot be opened or written is not reported.
  static void SaveJSONToTextFileDbg(const char* file_name, const Geometry& geometry,
                                    const Spatial_reference* spatial_reference);
  /// Writes the WKT of the geometry; failures of the file are not reported.
  static void SaveToWKTFileDbg(const char* file_name, const Geometry& geometry);
  /// Writes the shape buffer of the geometry. A file that cannot be opened
  /// or written throws Geometry_exception reason 12.
  static void SaveShapeToBinaryFileDbg(const char* file_name, const Geometry& geometry);
  /// Reads a whole JSON file; std::runtime_error "io error" when it cannot be
  /// opened; the reader's failures pass through.
  static std::shared_ptr<Map_geometry> LoadGeometryFromJSONFileDbg(const char* file_name);
  /// Reads a whole WKT file, likewise.
  static std::shared_ptr<Geometry> LoadGeometryFromWKTFileDbg(const char* file_name);
  /// Reads a whole shape buffer file; a file that cannot be opened or read
  /// throws Geometry_exception reason 12.
  static std::shared_ptr<Geometry> LoadShapeFromBinaryFileDbg(const char* file_name);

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
