/*
 * Keeps an ordered list of code and name pairs on top of what Domain shares, and moves it to and
 * from XML. write_ and read_ mirror each other: Domain handles the header and leaves the root
 * element open, this class adds the CodedValues list and then closes or leaves the root. Additions
 * and validity queries compare the value's type with the field type first, while reading appends
 * the pairs as they come.
 */
#include "geodatabase/schema/coded_value_domain.h"

#include <algorithm>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/definition_xml.h"
#include "geodatabase/schema/xml/xml_reader.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {
constexpr char coded_values_[] = "CodedValues";
constexpr char coded_values_type_[] = "typens:ArrayOfCodedValue";
constexpr char coded_value_[] = "CodedValue";
constexpr char coded_value_type_[] = "typens:CodedValue";
}  // namespace

Coded_value_domain& Coded_value_domain::operator=(const Coded_value_domain& other) {
  if (this == &other) return *this;
  copy_definition_(other);
  codes_ = other.codes_;
  return *this;
}

void Coded_value_domain::write_(Xml_writer& writer, bool top_level) const {
  write_header_(writer, Xml_types::CODED_VALUE_DOMAIN, Xml_types::CODED_VALUE_DOMAIN_FULLNAME, top_level);
  writer.begin_start_element(coded_values_);
  writer.add_attribute(Xml_types::XSITYPE, coded_values_type_);
  writer.end_start_element();
  // Name goes before Code because read_ takes the two in that order and refuses a Code that does
  // not follow Name.
  for (const Code& code : codes_) {
    begin_typed_element(writer, coded_value_, coded_value_type_);
    write_element(writer, "Name", code.second);
    write_value_with_type(writer, "Code", code.first);
    writer.add_end_element(coded_value_);
  }
  writer.add_end_element(coded_values_);
  writer.add_end_element(Xml_types::CODED_VALUE_DOMAIN);
}

void Coded_value_domain::read_(Xml_reader& reader) {
  read_header_(reader, Xml_types::CODED_VALUE_DOMAIN, Xml_types::CODED_VALUE_DOMAIN_FULLNAME);
  // A domain without codes is written as an empty list: it reads back as one.
  if (reader.move_to_inner(coded_values_)) {
    do {
      // An element of another name ends the list without an error; only a malformed CodedValue
      // throws.
      if (!reader.is_element_name_equals(coded_value_)) break;
      if (!reader.move_to_inner()) throw geodatabase_error(invalid_xml);
      std::string name = reader.read_string("Name", true);
      if (!reader.is_element_name_equals("Code")) throw geodatabase_error(invalid_xml);
      codes_.emplace_back(read_value_with_type(reader), std::move(name));
      // Leaves this CodedValue, so that move_next steps to its next sibling. The two calls after
      // the loop likewise leave CodedValues and the root that read_header_ entered.
      reader.move_out_of_inner();
    } while (reader.move_next());
    reader.move_out_of_inner();
  }
  reader.move_out_of_inner();
}

bool Coded_value_domain::is_valid(const Row_value& value) const {
  if (value.get_type() != get_field_type()) throw geodatabase_error(data_type_mismatch);
  return std::any_of(codes_.begin(), codes_.end(), [&](const Code& code) { return code.first == value; });
}

void Coded_value_domain::assign_(const Domain& other) {
  // Checked before anything is copied: the static_cast below relies on it, and a refused call
  // leaves this domain unchanged.
  if (other.get_item_type() != Item_type::coded_value_domain) throw geodatabase_error(wrong_item_type);
  Domain::assign_(other);
  codes_ = static_cast<const Coded_value_domain&>(other).codes_;
}

void Coded_value_domain::add_code(const Row_value& code, const std::string& name) {
  if (code.get_type() != get_field_type()) throw geodatabase_error(data_type_mismatch);
  // Only the code has to be unique; two codes may carry the same name.
  if (std::any_of(codes_.begin(), codes_.end(), [&](const Code& listed) { return listed.first == code; })) {
    throw geodatabase_error(coded_value_exists);
  }
  codes_.emplace_back(code, name);
}

void Coded_value_domain::delete_code(const Row_value& code) {
  // Without a match remove_if moves nothing and returns end, so the throw leaves the list as it
  // was. Deleting 1 from codes 1, 2, 1, which read_ can produce, leaves just 2.
  const auto end =
      std::remove_if(codes_.begin(), codes_.end(), [&](const Code& listed) { return listed.first == code; });
  if (end == codes_.end()) throw geodatabase_error(coded_value_missing);
  codes_.erase(end, codes_.end());
}

bool Coded_value_domain::operator==(const Coded_value_domain& other) const {
  return header_equals_(other, true) && codes_ == other.codes_;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
