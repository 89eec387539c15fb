// Ruvalo::Extra_data_mixer: carries the integer extra data of two
// recognition results into the result that conflict resolution makes of
// them (a merge, an extension or a replacement), one fixed strategy per
// extra-data type. The strategy table is built once, on first use, and only
// read afterwards: any thread may mix, each into its own target.
#pragma once

#include "routing/directions/core/recognition_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Extra_data_mixer {
 public:
  using Extra_data_type = Recognition_result::Extra_data_type;

  /// One strategy: what `target` gets of the datum of type get_type() that
  /// `primary` and `secondary` may carry.
  class Data_mixer {
   public:
    explicit Data_mixer(Extra_data_type type) : type_(type) {}
    Data_mixer(const Data_mixer&) = delete;
    Data_mixer& operator=(const Data_mixer&) = delete;
    virtual ~Data_mixer();

    virtual void mix(const Recognition_result& primary, const Recognition_result& secondary,
                     Recognition_result& target) const = 0;
    Extra_data_type get_type() const { return type_; }

   private:
    const Extra_data_type type_;
  };

  /// The primary's datum when it has one; otherwise nothing.
  template <typename T>
  class Copy_primary : public Data_mixer {
   public:
    using Data_mixer::Data_mixer;
    void mix(const Recognition_result& primary, const Recognition_result&, Recognition_result& target) const override {
      T value{};
      if (primary.get_extra(get_type(), value)) target.set_extra(get_type(), value);
    }
  };

  /// The primary's datum, else the secondary's; otherwise nothing.
  template <typename T>
  class Copy_any : public Data_mixer {
   public:
    using Data_mixer::Data_mixer;
    void mix(const Recognition_result& primary, const Recognition_result& secondary,
             Recognition_result& target) const override {
      T value{};
      if (primary.get_extra(get_type(), value) || secondary.get_extra(get_type(), value))
        target.set_extra(get_type(), value);
    }
  };

  /// The larger of the two data, or the one datum there is; otherwise
  /// nothing.
  template <typename T>
  class Copy_max : public Data_mixer {
   public:
    using Data_mixer::Data_mixer;
    void mix(const Recognition_result& primary, const Recognition_result& secondary,
             Recognition_result& target) const override {
      T first{};
      T second{};
      const bool has_first = primary.get_extra(get_type(), first);
      const bool has_second = secondary.get_extra(get_type(), second);
      if (has_first && has_second)
        target.set_extra(get_type(), first < second ? second : first);
      else if (has_first)
        target.set_extra(get_type(), first);
      else if (has_second)
        target.set_extra(get_type(), second);
    }
  };

  /// Gives `target` the integer extra data of types 3, 15, 2, 25 (the
  /// primary's), 4 (the larger) and 7, 10, 16, 26 (the primary's, else the
  /// secondary's), in that order. primary and secondary may be one result.
  /// Throws std::logic_error when `target` holds one of these types with
  /// another kind (set_extra's rule), the earlier types then given.
  static void mix(const Recognition_result& primary, const Recognition_result& secondary, Recognition_result& target);
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
