// The unit classes over engine unit objects, and the factory that makes units
// from engine objects (units, coordinate systems, vertical systems).
#pragma once

#include <memory>
#include <string>

#include "geometry/spatial_reference/unit.h"

namespace Kaldo_pelltide {
namespace Projection {
extern "C" {
struct pe_unit_t;
struct pe_vertcs_t;
}
}  // namespace Projection

namespace Geometry {

/// Owns one engine unit object and frees it on destruction.
class Auto_PE_unit {
 public:
  explicit Auto_PE_unit(void* unit) : unit_(unit) {}
  ~Auto_PE_unit();
  Auto_PE_unit(const Auto_PE_unit&) = delete;
  Auto_PE_unit& operator=(const Auto_PE_unit&) = delete;
  void* get() const { return unit_; }

 private:
  void* unit_;
};

/// The names and code of an engine unit object of any kind.
struct Engine_unit_texts {
  static std::string name(const void* unit);
  static std::string display(const void* unit);
  static std::string plural(const void* unit);
  static std::string abbreviation(const void* unit);
};

class Linear_unit_impl final : public Linear_unit {
 public:
  /// Takes ownership of pe_unit (an engine linear unit), or, with null,
  /// stands for the metre.
  Linear_unit_impl(void* pe_unit, double factor) : Linear_unit(factor), unit_(pe_unit) {}

  std::string get_name() const override;
  int get_ID() const override;
  std::string get_display_name() const override;
  std::string get_plural_display_name() const override;
  std::string get_abbreviation() const override;
  double get_conversion_factor(const Unit& destination) const override;

  /// The engine object, null for the early metre.
  const void* get_pe_unit() const { return unit_.get(); }

  /// The process-wide engine metre, made once.
  static const Auto_PE_unit& get_meters_once_();
  /// The same, after making sure the caches and the engine are started.
  static const Auto_PE_unit& get_meters_();

 private:
  const void* texts_source_() const;
  Auto_PE_unit unit_;
};

class Angular_unit_impl final : public Angular_unit {
 public:
  Angular_unit_impl(void* pe_unit, double factor) : Angular_unit(factor), unit_(pe_unit) {}

  std::string get_name() const override;
  int get_ID() const override;
  std::string get_display_name() const override;
  std::string get_plural_display_name() const override;
  std::string get_abbreviation() const override;
  double get_conversion_factor(const Unit& destination) const override;

 private:
  Auto_PE_unit unit_;
};

class Area_unit_impl final : public Area_unit {
 public:
  Area_unit_impl(void* pe_areaunit, double factor) : Area_unit(factor), unit_(pe_areaunit) {}

  std::string get_name() const override;
  int get_ID() const override;
  std::string get_display_name() const override;
  std::string get_plural_display_name() const override;
  std::string get_abbreviation() const override;
  double get_conversion_factor(const Unit& destination) const override;

  const void* get_pe_unit() const { return unit_.get(); }

 private:
  Auto_PE_unit unit_;
};

class Unit_factory_impl {
 public:
  /// A linear or angular unit from a clone of an engine unit (the caller
  /// keeps its object); another type throws std::invalid_argument "peUnit".
  static std::shared_ptr<Unit> create(const Projection::pe_unit_t* unit);
  /// The linear unit of a projected system, the angular unit of a geographic
  /// one (coordsys is an engine horizontal coordinate system).
  static std::shared_ptr<Unit> create_for_coordsys(const void* coordsys);
  /// The linear unit of an engine vertical system.
  static std::shared_ptr<Unit> create(const Projection::pe_vertcs_t* vertcs);

  /// The same as create(pe_unit_t*) for an engine unit object of any
  /// declared type; takes ownership of unit.
  static std::shared_ptr<Unit> adopt_(void* unit);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
