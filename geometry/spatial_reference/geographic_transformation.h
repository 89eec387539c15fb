// Geographic_transformation: one datum transformation of the projection
// engine between two geographic coordinate systems, taken forward or
// inverse. Made by the static factories, held by std::shared_ptr, compared
// by value; immutable once made, so it may be shared between threads.
#pragma once

#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geometry {

class Geographic_transformation {
 public:
  virtual ~Geographic_transformation() = default;

  /// The engine transformation's authority code, 0 without one.
  virtual int get_ID() const = 0;
  /// The code that replaces it and the one it replaced (the code itself when
  /// the engine records no change; -1 for a transformation without code).
  virtual int get_latest_ID() const = 0;
  virtual int get_old_ID() const = 0;
  /// The engine transformation's well-known text; the direction takes no
  /// part.
  virtual std::string get_text() const = 0;
  /// The same transformation taken the other way.
  virtual std::shared_ptr<Geographic_transformation> get_inverse() const = 0;
  /// A hash of the text: a transformation and its inverse share it.
  virtual int get_hash_code() const = 0;
  /// The same engine transformation in the same direction.
  virtual bool equals(const Geographic_transformation& other) const = 0;

  /// The engine's transformation of that well-known ID ("ID <= 0" for an ID
  /// below 1, "!geog_tran" for an ID the engine does not know), or the one
  /// that text describes ("text.size() == 0", "!geog_tran" when it does not
  /// parse); std::invalid_argument on failure.
  static std::shared_ptr<Geographic_transformation> create(int ID, bool inverse);
  static std::shared_ptr<Geographic_transformation> create(const std::string& text, bool inverse);

 protected:
  Geographic_transformation() = default;
  Geographic_transformation(const Geographic_transformation&) = default;
  Geographic_transformation& operator=(const Geographic_transformation&) = default;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
