// The JSON document model: a tree of shared values (objects, arrays, strings,
// numbers, booleans, null) built from text, a stream or a positioned parser,
// queried with typed getters, edited, and written back as compact text. A
// document built from text keeps its values compact in storage of its own and
// makes a container's handles when a reader first asks for one; every handle
// keeps what it refers to alive. Nothing locks: a tree may be read by several
// threads while nobody edits it (the first readers race to make the handles,
// and all get the ones published first).
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/json_exception.h"

namespace Kaldo_pelltide {
namespace Common {

class JSON_arena;
class JSON_array;
class JSON_object;
class JSON_parser;

// Base of every value; values are always held by std::shared_ptr and may be
// shared by several containers. Misuse throws std::shared_ptr<JSON_exception>
// holding a JSON_object_exception; nothing is changed by a failed call.
class JSON_value {
 public:
  // Single bits, so that a getter tests several kinds with one mask.
  enum Value_type : std::int32_t {
    value_null = 0,
    value_object = 1,
    value_array = 2,
    value_string = 4,
    value_bool = 8,
    value_int32 = 16,
    value_int64 = 32,
    value_double = 64
  };

  virtual Value_type get_value_type() const = 0;  // has a body: the stored type

  // Known only to the document model (json_value.cpp): a value of a
  // document built from text, kept compact in the document's storage, and
  // where the handles a compact container makes, and their values, are carved from.
  struct Slot_;
  class Handle_chunk_;
  virtual ~JSON_value() = default;

  // Appends text as a quoted JSON string: backspace, tab, newline, form feed and
  // carriage return, the quote and the backslash are escaped, "/" only after
  // "<"; every other byte is copied unchanged.
  static void append_quote(const std::string& text, std::string& out);
  // Replaces out by the quoted text.
  static void quote(const std::string& text, std::string& out);

 protected:
  explicit JSON_value(Value_type type) : type_(type) {}
  JSON_value(const JSON_value&) = default;
  JSON_value& operator=(const JSON_value&) = default;

  // Fills root (an empty object or array) from the parser standing on its
  // start token, without recursion; leaves the parser on the matching end.
  static void construct_dom_(JSON_parser& parser, JSON_value& root);
  // Steps the parser to the root when it stands before it, checks that the
  // root is of root's type (else expecting_start_object or _array) and fills it.
  static void build_root_(JSON_parser& parser, JSON_value& root);
  // Destroying a deep tree must take no deep call stack: a dying container
  // hands the nested containers it owns alone to take_containers_, and
  // release_tree_ releases them one at a time, taking theirs out first.
  static void take_containers_(JSON_array& array, std::vector<std::shared_ptr<JSON_value>>& pending);
  static void take_containers_(JSON_object& object, std::vector<std::shared_ptr<JSON_value>>& pending);
  static void release_tree_(std::vector<std::shared_ptr<JSON_value>>& pending);
  // Releases all a container holds (an array or an object) that way.
  template <typename Container>
  static void release_contents_(Container& container);
  // Writes root as compact text into out, doubles with precision significant
  // digits (0..17); NaN and infinities are written as null.
  static void construct_string_(const JSON_value& root, int precision, std::string& out);

  // Names the compact elements (members) of a document a container shows:
  // count slots (pairs of slots) in storage.
  struct Compact_key_ {
    JSON_arena* storage;
    const Slot_* slots;
    std::uint32_t count;
  };
  // A handle of a new value equal to the compact one, made in chunk; a
  // container shows the compact container's elements or members.
  static std::shared_ptr<JSON_value> make_handle_(const Slot_& slot, JSON_arena* storage, Handle_chunk_* chunk);

 private:
  Value_type type_;  // set once in the constructor
};

class JSON_null final : public JSON_value {
 public:
  JSON_null() : JSON_value(value_null) {}
  Value_type get_value_type() const override { return JSON_value::get_value_type(); }
};

class JSON_bool final : public JSON_value {
 public:
  explicit JSON_bool(bool value) : JSON_value(value_bool), value_(value) {}
  Value_type get_value_type() const override { return JSON_value::get_value_type(); }
  bool get_bool() const { return value_; }

 private:
  bool value_;
};

class JSON_string final : public JSON_value {
 public:
  explicit JSON_string(const std::string& value) : JSON_value(value_string), value_(value) {}
  explicit JSON_string(std::string&& value) : JSON_value(value_string), value_(std::move(value)) {}
  Value_type get_value_type() const override { return JSON_value::get_value_type(); }
  const std::string& get_string() const { return value_; }

 private:
  std::string value_;  // UTF-8 bytes
};

// An int32, an int64 or a double, told by the value type.
class JSON_number final : public JSON_value {
 public:
  explicit JSON_number(int value) : JSON_value(value_int32) { slot_.integer = value; }
  explicit JSON_number(long long value) : JSON_value(value_int64) { slot_.integer = value; }
  explicit JSON_number(double value) : JSON_value(value_double) { slot_.real = value; }
  Value_type get_value_type() const override { return JSON_value::get_value_type(); }

  int get_int32() const;        // value_int32 only
  long long get_int64() const;  // value_int32 or value_int64
  double get_double() const;    // any number, converted
  // Unchecked: the caller knows the type.
  int get_int32_() const { return static_cast<int>(slot_.integer); }
  long long get_int64_() const { return slot_.integer; }
  double get_double_() const {
    return get_value_type() == value_double ? slot_.real : static_cast<double>(slot_.integer);
  }

 private:
  union {
    long long integer;  // an int32 is stored sign-extended
    double real;
  } slot_;
};

class JSON_array final : public JSON_value {
 public:
  // Visits the elements in order. Does not own the array, which must outlive
  // it and stay unchanged while it is used.
  class Iterator {
   public:
    explicit Iterator(const JSON_array& array) : array_(&array) {}
    // The first call moves to the first element; false when there is none.
    bool next();
    // Before the first next: iterator_not_started; after the end: iterator_finished.
    const std::shared_ptr<JSON_value>& get_current_value() const;
    bool is_first() const;  // iterator_not_started before the first next
    bool is_last() const;   // true once next has returned false
    const std::shared_ptr<JSON_value>& get_current_value_() const { return array_->element_(index_); }
    bool is_first_() const { return index_ == 0; }

   private:
    bool started_ = false;
    size_t index_ = 0;
    const JSON_array* array_;
  };

  JSON_array() : JSON_value(value_array) {}
  // Shows compact elements of a document (the builder's and its own).
  explicit JSON_array(Compact_key_ key);
  // Parse a whole document whose root must be an array (else
  // expecting_start_array); syntax errors propagate from the parser.
  explicit JSON_array(const std::string& text);
  explicit JSON_array(std::istream& stream);
  // From a parser standing on a start_array (or at end_of_data before the
  // root), through its matching end_array.
  explicit JSON_array(JSON_parser& parser);
  ~JSON_array() override;
  // A copy shares the elements (as handles).
  JSON_array(const JSON_array& other);
  JSON_array& operator=(const JSON_array& other);
  Value_type get_value_type() const override { return JSON_value::get_value_type(); }

  unsigned size() const { return storage_ != nullptr ? slot_count_ : static_cast<unsigned>(elements_.size()); }
  // index >= size throws index_out_of_range.
  const std::shared_ptr<JSON_value>& get_JSON_value(unsigned index) const;
  const std::shared_ptr<JSON_value>& operator[](unsigned index) const { return get_JSON_value(index); }
  int get_int32(unsigned index) const;
  long long get_int64(unsigned index) const;
  double get_double(unsigned index) const;  // NaN for null
  const std::string& get_string(unsigned index) const;
  bool get_bool(unsigned index) const;
  // The element when it is an object (array); a new empty one for null.
  std::shared_ptr<JSON_object> get_JSON_object(unsigned index) const;
  std::shared_ptr<JSON_array> get_JSON_array(unsigned index) const;
  Iterator get_iterator() const { return Iterator(*this); }

  // An empty value removes the element at index (as remove_element). Otherwise
  // replaces the element, or appends after filling the gap with nulls.
  void put_element(unsigned index, const std::shared_ptr<JSON_value>& value);
  void put_element_int32(unsigned index, int value);
  void put_element_int64(unsigned index, long long value);
  void put_element_double(unsigned index, double value);
  void put_element_string(unsigned index, const std::string& value);
  void put_element_bool(unsigned index, bool value);
  // Removes and returns the element; index >= size throws index_out_of_range.
  std::shared_ptr<JSON_value> remove_element(unsigned index);

  // Compact text, doubles to 17 (or precision) significant digits.
  void to_JSON_string(std::string& out) const;
  void to_JSON_string(int precision, std::string& out) const;

 private:
  friend class JSON_value;
  using Elements_ = std::pmr::vector<std::shared_ptr<JSON_value>>;

  // The element at index < size().
  const std::shared_ptr<JSON_value>& element_(size_t index) const {
    return storage_ != nullptr ? compact_handles_()[index] : elements_[index];
  }
  // The handles of the compact elements, made by the first reader that asks
  // for one; null when there are no elements.
  const std::shared_ptr<JSON_value>* compact_handles_() const {
    const std::shared_ptr<JSON_value>* const handles = handles_.load(std::memory_order_acquire);
    return handles != nullptr || slot_count_ == 0 ? handles : make_handles_();
  }
  const std::shared_ptr<JSON_value>* make_handles_() const;
  // The slot of a compact element whose handle is not made; else null.
  const Slot_* unmade_slot_(unsigned index) const;
  // Turns compact elements into elements of its own, before an edit.
  void own_elements_();
  Elements_ copy_elements_() const;
  void put_element_(unsigned index, std::shared_ptr<JSON_value> value);

  // Either the elements are its own (storage_ null), or the array shows the
  // compact elements slots_[0, slot_count_) of a document and holds one count
  // of storage_. Once handles_ is set (never reset while compact) it holds
  // one handle per compact element.
  Elements_ elements_;
  JSON_arena* storage_ = nullptr;
  const Slot_* slots_ = nullptr;
  std::uint32_t slot_count_ = 0;
  mutable std::atomic<std::shared_ptr<JSON_value>*> handles_{nullptr};
};

// Members have unique names. An object built from text visits (and writes)
// them in the document's order; an object filled or edited through its
// setters, in its hash map's order.
class JSON_object final : public JSON_value {
 public:
  using Members = std::pmr::unordered_map<std::string, std::shared_ptr<JSON_value>>;
  using Member = Members::value_type;

  // Visits the members. Does not own the object, which must outlive it and
  // stay unchanged while it is used.
  class Iterator {
   public:
    explicit Iterator(const JSON_object& object) : object_(&object) {}
    bool next();
    const std::shared_ptr<JSON_value>& get_current_value() const;
    const std::string& get_current_key() const;
    bool is_first() const;
    bool is_last() const;
    const std::string& get_current_key_() const { return member_->first; }
    const std::shared_ptr<JSON_value>& get_current_value_() const { return member_->second; }
    bool is_first_() const { return index_ == 0; }

   private:
    void check_current_() const;

    bool started_ = false;
    std::uint32_t index_ = 0;       // of the current member, in visiting order
    const Member* member_ = nullptr;  // the current member; null before and after
    Members::const_iterator current_;  // among members of its own
    const JSON_object* object_;
  };

  JSON_object() : JSON_value(value_object) {}
  // Shows compact members of a document (the builder's and its own).
  explicit JSON_object(Compact_key_ key);
  // Parse a whole document whose root must be an object (else
  // expecting_start_object); syntax errors propagate from the parser. When a
  // name occurs twice, the first member wins.
  explicit JSON_object(const std::string& text);
  explicit JSON_object(std::istream& stream);
  explicit JSON_object(JSON_parser& parser);
  ~JSON_object() override;
  // A copy shares the members' values.
  JSON_object(const JSON_object& other);
  JSON_object& operator=(const JSON_object& other);
  Value_type get_value_type() const override { return JSON_value::get_value_type(); }

  unsigned size() const { return storage_ != nullptr ? pair_count_ : static_cast<unsigned>(members_.size()); }
  bool has_pair(const std::string& key) const { return find_(key) != nullptr; }
  // Every getter throws key_not_found for a missing key, then a type error.
  const std::shared_ptr<JSON_value>& get_JSON_value(const std::string& key) const;
  const std::shared_ptr<JSON_value>& operator[](const std::string& key) const { return get_JSON_value(key); }
  int get_int32(const std::string& key) const;
  long long get_int64(const std::string& key) const;
  double get_double(const std::string& key) const;  // NaN for null
  const std::string& get_string(const std::string& key) const;
  bool get_bool(const std::string& key) const;
  // The member when it is an object (array); a new empty one, not stored, for null.
  std::shared_ptr<JSON_object> get_JSON_object(const std::string& key) const;
  std::shared_ptr<JSON_array> get_JSON_array(const std::string& key) const;
  Iterator get_iterator() const { return Iterator(*this); }

  // Replaces any member of that name; an empty value removes it.
  void put_pair(const std::string& key, const std::shared_ptr<JSON_value>& value);
  void put_pair_int32(const std::string& key, int value);
  void put_pair_int64(const std::string& key, long long value);
  void put_pair_double(const std::string& key, double value);
  void put_pair_string(const std::string& key, const std::string& value);
  void put_pair_bool(const std::string& key, bool value);
  // Removes and returns the member's value; empty when the key is absent.
  std::shared_ptr<JSON_value> remove_pair(const std::string& key);

  void to_JSON_string(std::string& out) const;
  void to_JSON_string(int precision, std::string& out) const;

 private:
  friend class JSON_value;

  // The members made for the compact ones, in the document's order, with an
  // index by name when they are many (json_value.cpp).
  struct Compact_members_;
  // Those members, made by the first reader that asks; null when none.
  const Compact_members_* compact_members_() const {
    const Compact_members_* const made = made_.load(std::memory_order_acquire);
    return made != nullptr || pair_count_ == 0 ? made : make_members_();
  }
  const Compact_members_* make_members_() const;
  // The value of the member of that name; null when there is none.
  const std::shared_ptr<JSON_value>* find_(const std::string& key) const;
  Members copy_members_() const;
  // Turns compact members into members of its own, before an edit.
  void own_members_();
  void put_pair_(std::string&& key, std::shared_ptr<JSON_value> value) {
    own_members_();
    members_.insert_or_assign(std::move(key), std::move(value));
  }

  // Either the members are its own (storage_ null), or the object shows the
  // pair_count_ compact members of a document, a name slot and a value slot
  // each from pairs_ on (names unique), and holds one count of storage_.
  // Once made_ is set (never reset while compact) it holds them all.
  Members members_;
  JSON_arena* storage_ = nullptr;
  const Slot_* pairs_ = nullptr;
  std::uint32_t pair_count_ = 0;
  mutable std::atomic<Compact_members_*> made_{nullptr};
};

}  // namespace Common
}  // namespace Kaldo_pelltide
