// Unit: a unit of measure (linear, angular or area) backed by a unit object of
// the projection engine, which gives its names and its factor to the kind's
// base unit (metre, radian, square metre). Immutable and shared through
// std::shared_ptr; units compare by kind and factor, never by name or ID.
#pragma once

#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geometry {

class Linear_unit;
class Area_unit;

class Unit {
 public:
  enum Unit_type : int { linear = 0, angular = 1, area = 2 };

  virtual ~Unit() = default;

  virtual Unit_type get_unit_type() const = 0;
  virtual std::string get_name() const = 0;
  virtual int get_ID() const = 0;
  virtual std::string get_display_name() const = 0;
  virtual std::string get_plural_display_name() const = 0;
  virtual std::string get_abbreviation() const = 0;

  /// This factor over the destination's; a destination of another kind
  /// throws std::invalid_argument "dstUnit".
  virtual double get_conversion_factor(const Unit& destination) const = 0;

  /// Same kind and factors equal by == (NaN factors never are).
  virtual bool equals(const Unit& other) const;

  /// Low and high 32 bits of the factor's IEEE-754 form XOR 5381, kept
  /// non-negative.
  virtual int get_hash_code() const;

  /// Base units (metres, radians, square metres) per unit.
  double get_unit_factor() const { return factor_; }

  /// The unit of a well-known unit ID: linear, angular, else area; a code of
  /// none of them throws std::invalid_argument "peAreaUnit".
  static std::shared_ptr<Unit> create(int id);

  static double convert_units(double value, const Unit& from, const Unit& to);
  /// count values of from, converted with one factor into results.
  static void convert_units(const double* values, int count, const Unit& from, const Unit& to, double* results);

 protected:
  explicit Unit(double factor) : factor_(factor) {}
  Unit(const Unit&) = default;
  Unit& operator=(const Unit&) = default;

 private:
  double factor_;
};

class Linear_unit : public Unit {
 public:
  Unit_type get_unit_type() const override { return linear; }

  /// The linear unit of an area unit, null when the engine knows none.
  static std::shared_ptr<Linear_unit> create_from_area_unit(const Area_unit& area_unit);

 protected:
  using Unit::Unit;
};

class Angular_unit : public Unit {
 public:
  Unit_type get_unit_type() const override { return angular; }

 protected:
  using Unit::Unit;
};

class Area_unit : public Unit {
 public:
  Unit_type get_unit_type() const override { return area; }

  /// The area unit of a linear unit; none throws Geometry_exception
  /// internal_error.
  static std::shared_ptr<Area_unit> create_from_linear_unit(const Linear_unit& linear_unit);

 protected:
  using Unit::Unit;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
