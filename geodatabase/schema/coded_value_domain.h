// Coded_value_domain: an attribute domain that lists the values a field may
// hold, each code with a display name, in insertion order; stored in the
// catalog as a "GPCodedValueDomain2" document (item type 5). A plain value
// used by one thread at a time; open domains are shared.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/row_value.h"
#include "geodatabase/schema/domain.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Coded_value_domain : public Domain {
 public:
  using Code = std::pair<Row_value, std::string>;

  /// No name, field type 0, policies 2, no codes.
  Coded_value_domain() = default;
  /// The name through set_name, policies 2, no description, no codes.
  Coded_value_domain(const std::string& name, Value_type field_type) : Domain(name, field_type) {}
  Coded_value_domain(const Coded_value_domain& other) = default;
  Coded_value_domain(Coded_value_domain&& other) noexcept = default;
  /// The other's name through set_name (this name becomes the previous
  /// name), dataset id, field type, policies, description and codes.
  Coded_value_domain& operator=(const Coded_value_domain& other);

  Item_type get_item_type() const override { return Item_type::coded_value_domain; }
  /// "GPCodedValueDomain2": the shared header, then CodedValues with one
  /// CodedValue (Name, typed Code) per pair in order. No check of the name.
  /// A code of a type without an XML form throws 19 (55 for a null code).
  void write_(Xml_writer& writer, bool top_level) const override;
  /// Reads the document into this (freshly constructed) domain, taking the
  /// codes as they stand (no type or duplicate check); 28 for anything out
  /// of order.
  void read_(Xml_reader& reader) override;
  /// 19 when the value's type is not the field type; else whether a code
  /// equals it.
  bool is_valid(const Row_value& value) const override;
  /// From another coded value domain: description, field type and codes
  /// (name, id and policies stay); any other kind throws 38.
  void assign_(const Domain& other) override;

  /// A copy of the pairs in order.
  std::vector<Code> get_codes_and_values() const { return codes_; }
  /// Appends the pair: 19 when the code's type is not the field type, 36
  /// when an equal code is already listed (the list is then unchanged).
  void add_code(const Row_value& code, const std::string& name);
  /// Removes every pair whose code equals it, keeping the others' order; 37
  /// when none does.
  void delete_code(const Row_value& code);

  /// Names equal exactly, dataset ids equal or one of them -1, the same
  /// field type, description and policies, and equal pairs in order.
  bool operator==(const Coded_value_domain& other) const;
  bool operator!=(const Coded_value_domain& other) const { return !(*this == other); }

 private:
  std::vector<Code> codes_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
