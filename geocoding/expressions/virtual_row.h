// Virtual rows: the query processors' view of a data-store record as a fixed
// list of named data fields (a record column, Real_field, or a value computed
// from the current property set, Virtual_field), each scored through the
// definition's expression, plus a rule for the row's geometry. A row is at
// once the host of those expressions and a Database_record. A row, its fields
// and its host state belong to one query at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geocoding/expressions/database_record.h"
#include "geocoding/expressions/virtual_value.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Symbol;

class Data_field {
 public:
  virtual ~Data_field() = default;
  virtual void get_name(std::string& name) = 0;
  virtual bool get_text(std::wstring& text) = 0;
  // Scores `text` (borrowed until the call ends; it stays the host's input
  // afterwards) against the current record; false, `score` untouched, when
  // the field has no score expression or it gives no value.
  virtual bool score(const wchar_t* text, Variant&& value, double* score) = 0;
  virtual Symbol* get_mapped_symbol() = 0;
  virtual void set_mapped_symbol(Symbol* symbol) = 0;
  virtual void reset() = 0;
};

class Data_field_base : public Data_field, public Virtual_value_host_client {
 public:
  void get_name(std::string& out) override { out = name_; }
  Symbol* get_mapped_symbol() override { return mapped_symbol_; }
  void set_mapped_symbol(Symbol* symbol) override { mapped_symbol_ = symbol; }
  void reset() override {}
  virtual Data_field_base* clone() = 0;

 protected:
  explicit Data_field_base(const std::string& name) : name_(name) {}
  // Copies keep the name; they have no host and no mapped symbol.
  Data_field_base(const Data_field_base& other) : Data_field(), Virtual_value_host_client(), name_(other.name_) {}
  Data_field_base& operator=(const Data_field_base&) = delete;
  // The shared scoring of both field kinds.
  bool score_with_(Virtual_value* score_value, const wchar_t* text, Variant&& value, double* score);

  std::string name_;
  Symbol* mapped_symbol_ = nullptr;
};

template <class Field>
class Data_field_impl : public Data_field_base {
 public:
  Data_field_base* clone() override { return new Field(static_cast<const Field&>(*this)); }

 protected:
  using Data_field_base::Data_field_base;
};

// A column of the data record.
class Real_field : public Data_field_impl<Real_field> {
 public:
  // Keeps a clone of `method` (may be null) as the score expression.
  Real_field(const std::string& name, unsigned field_number, Virtual_value_method* method);
  Real_field(const Real_field& other);
  ~Real_field() override;
  bool get_text(std::wstring& text) override;
  bool score(const wchar_t* text, Variant&& value, double* score) override;
  void set_host(Virtual_value_host_base* host) override;
  unsigned get_field_number() const { return field_number_; }

 private:
  unsigned field_number_;
  Virtual_value* score_value_;
};

// A field without a column: its text is the current property set's property
// of the field's name.
class Virtual_field : public Data_field_impl<Virtual_field> {
 public:
  Virtual_field(const std::string& name, Virtual_value_method* method);
  Virtual_field(const Virtual_field& other);
  ~Virtual_field() override;
  // Always true; empty text without a property set, name or property.
  bool get_text(std::wstring& text) override;
  bool score(const wchar_t* text, Variant&& value, double* score) override;
  void set_host(Virtual_value_host_base* host) override;

 private:
  Virtual_value* score_value_;
};

class Get_geometry_method {
 public:
  virtual ~Get_geometry_method() = default;
  virtual bool get_geometry(std::shared_ptr<Geometry::Geometry>* geometry) = 0;
};

class Get_geometry_method_base : public Get_geometry_method, public Virtual_value_host_client {
 public:
  virtual Get_geometry_method_base* clone() = 0;
};

template <class Rule>
class Get_geometry_method_impl : public Get_geometry_method_base {
 public:
  Get_geometry_method_base* clone() override { return new Rule(static_cast<const Rule&>(*this)); }
};

// The geometry of the host's current record.
class Get_db_geometry_method : public Get_geometry_method_impl<Get_db_geometry_method> {
 public:
  bool get_geometry(std::shared_ptr<Geometry::Geometry>* geometry) override;
};

// The geometry a method node computes. The node is borrowed from the mapping
// schema (shared by copies); a copy starts without a host.
class Get_virtual_geometry_method : public Get_geometry_method_impl<Get_virtual_geometry_method> {
 public:
  explicit Get_virtual_geometry_method(Virtual_value_method* method) : geometry_method_(method) {}
  Get_virtual_geometry_method(const Get_virtual_geometry_method& other)
      : Get_geometry_method_impl<Get_virtual_geometry_method>(), geometry_method_(other.geometry_method_) {}
  // Throws std::runtime_error "Variant casting issue" when the method gives
  // a value that is no geometry.
  bool get_geometry(std::shared_ptr<Geometry::Geometry>* geometry) override;
  void set_host(Virtual_value_host_base* host) override;

 private:
  Virtual_value_method* geometry_method_;
};

class Virtual_row {
 public:
  virtual ~Virtual_row() = default;
  virtual unsigned get_data_fields_count() const = 0;
  virtual Data_field* get_data_field(unsigned index) const = 0;
  virtual void set_data(const std::shared_ptr<Database_record>& record, Property_set* properties) = 0;
  virtual bool get_geometry2(std::shared_ptr<Geometry::Geometry>* geometry) const = 0;
  virtual void set_reverse_geometry(std::shared_ptr<Geometry::Geometry> geometry) = 0;
};

// Always held by a shared pointer; owns its fields and geometry rule.
class Virtual_row_impl : public Virtual_row, public Database_record, public Virtual_value_host {
 public:
  Virtual_row_impl() = default;
  Virtual_row_impl(const Virtual_row_impl&) = delete;
  Virtual_row_impl& operator=(const Virtual_row_impl&) = delete;
  ~Virtual_row_impl() override;

  // Hosts the field, then takes ownership.
  void add_data_field(Data_field_base* field);
  // Replaces (deletes) the previous rule; hosts and owns the new one.
  void set_get_geometry_method(Get_geometry_method_base* rule);

  unsigned get_data_fields_count() const override { return static_cast<unsigned>(data_fields_.size()); }
  // Throws std::out_of_range "Field index is out of range".
  Data_field* get_data_field(unsigned index) const override;
  void set_data(const std::shared_ptr<Database_record>& record, Property_set* properties) override;
  bool get_geometry2(std::shared_ptr<Geometry::Geometry>* geometry) const override;
  // Reverse mode with location `geometry`; the extended input stays.
  void set_reverse_geometry(std::shared_ptr<Geometry::Geometry> geometry) override;

  // 0 without a current record.
  unsigned get_id() const override;
  // Throws std::out_of_range "Field index is out of range".
  bool get_value(unsigned field_number, std::wstring& text) const override;
  bool get_geometry(std::shared_ptr<Geometry::Geometry>* geometry) const override { return get_geometry2(geometry); }

 private:
  std::vector<Data_field_base*> data_fields_;
  Get_geometry_method_base* geometry_rule_ = nullptr;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
