// Virtual values: the nodes of the value expressions of a locator definition
// (a data-store field, the input, a candidate property, a constant, a plugin
// method over child nodes), evaluated on demand against a host that the caller
// points at the current record, input and property set; the standard host
// Virtual_value_host and Virtual_record_base, a host with an indexed list of
// values. A host and the trees it hosts belong to one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geocoding/expressions/value_buffer.h"
#include "geocoding/values/variant.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
}  // namespace Geometry

namespace Geocoding {

class Database_record;
class Plugin_method;
class Property_set;

class Virtual_value_host_base {
 public:
  virtual ~Virtual_value_host_base() = default;
  virtual bool get_db_geometry(std::shared_ptr<Geometry::Geometry>* geometry) const = 0;
  virtual bool get_db_value(unsigned field_number, std::wstring& text) const = 0;
  virtual bool get_input_value(Variant& value) const = 0;
  virtual const Variant& get_input_value_ex() const = 0;
  virtual bool get_component(const std::string& name, Variant& value) const = 0;
  virtual Property_set* get_current_properties() const = 0;
  // Borrows `text` (it must outlive the evaluations that read the input) and
  // leaves reverse mode.
  virtual void do_set_input_value(const wchar_t* text, Variant&& value) = 0;
  virtual void do_set_reverse_geometry_value(std::shared_ptr<Geometry::Geometry> geometry) = 0;
};

class Virtual_value_host_client {
 public:
  virtual ~Virtual_value_host_client() = default;
  virtual void set_host(Virtual_value_host_base* host) { host_ = host; }
  virtual Virtual_value_host_base* get_host() { return host_; }

 protected:
  Virtual_value_host_base* host_ = nullptr;
};

class Virtual_value : public Virtual_value_host_client {
 public:
  virtual bool get_value(Variant& value) = 0;
  virtual const Variant& get_value_ex() { return s_null; }
  virtual bool get_value(std::wstring& text) = 0;
  virtual Virtual_value* clone() = 0;
};

template <class Kind>
class Virtual_value_impl : public Virtual_value {
 public:
  Virtual_value* clone() override { return new Kind(static_cast<const Kind&>(*this)); }
};

// The geometry of the host's current record.
class Virtual_value_geometry : public Virtual_value_impl<Virtual_value_geometry> {
 public:
  bool get_value(Variant& value) override;
  bool get_value(std::wstring& text) override;
};

// One field of the host's current record, as text.
class Virtual_value_db : public Virtual_value_impl<Virtual_value_db> {
 public:
  explicit Virtual_value_db(unsigned number) : field_number(number) {}
  bool get_value(Variant& value) override;
  bool get_value(std::wstring& text) override;
  unsigned field_number;
};

// The host's current input (text, or the location of a reverse geocode).
class Virtual_value_input : public Virtual_value_impl<Virtual_value_input> {
 public:
  bool get_value(Variant& value) override;
  const Variant& get_value_ex() override;
  bool get_value(std::wstring& text) override;
};

// A constant.
class Virtual_value_variant : public Virtual_value_impl<Virtual_value_variant> {
 public:
  explicit Virtual_value_variant(const Variant& constant) : value(constant) {}
  bool get_value(Variant& out) override;
  bool get_value(std::wstring& text) override;
  Variant value;
};

// A property of the host's current property set, else the default; always
// answers true.
class Virtual_value_component : public Virtual_value_impl<Virtual_value_component> {
 public:
  Virtual_value_component(const Variant& default_value, const std::string& name);
  Virtual_value_component(const Virtual_value_component& other);
  bool get_value(Variant& value) override;
  bool get_value(std::wstring& text) override;
  Variant default_value;
  std::string name;
};

// A property of the host's current property set under the key "." + name
// (".." + name with double_dot); no default.
class Virtual_value_search : public Virtual_value_impl<Virtual_value_search> {
 public:
  Virtual_value_search(const std::string& name, bool double_dot);
  Virtual_value_search(const Virtual_value_search& other);
  bool get_value(Variant& value) override;
  bool get_value(std::wstring& text) override;
  std::string key;
};

// A plugin method over its parameters, which it offers the plugin as its
// Value_buffer. A parameter slot may be empty (a method the definition names
// without its body): it keeps its place and has no value.
class Virtual_value_method : public Virtual_value_impl<Virtual_value_method>, public Value_buffer {
 public:
  Virtual_value_method() = default;
  Virtual_value_method(const Virtual_value_method& other);
  Virtual_value_method& operator=(const Virtual_value_method&) = delete;
  ~Virtual_value_method() override;

  bool get_value(Variant& value) override;
  bool get_value(std::wstring& text) override;
  unsigned size() const override { return static_cast<unsigned>(parameters_.size()); }
  // Resets `value` to empty first; throws std::out_of_range "Field index is
  // out of range" for an index not below size().
  bool get_value(unsigned index, Variant& value) override;
  const Variant& get_value_ex(unsigned index) override;
  using Virtual_value::get_value_ex;

  // Re-hosts the whole tree below this node.
  void set_host(Virtual_value_host_base* host) override;
  void set_method(const std::shared_ptr<Plugin_method>& method) { method_ = method; }
  const std::shared_ptr<Plugin_method>& get_method() const { return method_; }
  // Takes ownership; null keeps an empty slot.
  void add_parameter(Virtual_value* parameter);
  Virtual_value* get_parameter(unsigned index) const { return parameters_.at(index); }

 private:
  std::shared_ptr<Plugin_method> method_;
  std::vector<Virtual_value*> parameters_;
};

// The standard host: the current record, reverse location, borrowed input
// text, extended input and borrowed property set.
class Virtual_value_host : public Virtual_value_host_base {
 public:
  bool get_db_geometry(std::shared_ptr<Geometry::Geometry>* geometry) const override;
  bool get_db_value(unsigned field_number, std::wstring& text) const override;
  // Throws std::logic_error in forward mode while no input text is set.
  bool get_input_value(Variant& value) const override;
  const Variant& get_input_value_ex() const override { return extended_input_; }
  bool get_component(const std::string& name, Variant& value) const override;
  Property_set* get_current_properties() const override { return properties_; }
  void do_set_input_value(const wchar_t* text, Variant&& value) override;
  void do_set_reverse_geometry_value(std::shared_ptr<Geometry::Geometry> geometry) override;

 protected:
  std::shared_ptr<Database_record> record_;
  std::shared_ptr<Geometry::Geometry> reverse_geometry_;
  const wchar_t* input_text_pointer_ = nullptr;
  Variant extended_input_;
  Property_set* properties_ = nullptr;
  bool reverse_mode_ = false;
};

// A host owning an ordered list of values.
class Virtual_record_base : public Virtual_value_host {
 public:
  Virtual_record_base() = default;
  Virtual_record_base(const Virtual_record_base&) = delete;
  Virtual_record_base& operator=(const Virtual_record_base&) = delete;
  ~Virtual_record_base() override;

  // Either may be empty; both empty detaches the host.
  void set_data(const std::shared_ptr<Database_record>& record, Property_set* properties);
  // Throws std::out_of_range "Field index is out of range".
  bool get_value(unsigned index, Variant& value);

 protected:
  std::vector<Virtual_value*> values_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
