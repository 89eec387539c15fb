#include "common/json_value.h"

#include <cmath>
#include <istream>
#include <iterator>
#include <limits>

#include "common/json_arena.h"
#include "common/json_parser.h"
#include "common/string_utils.h"

namespace Kaldo_pelltide {
namespace Common {

namespace {

using Error = JSON_object_exception::JSON_error;

constexpr int default_precision = 17;
constexpr int int32_or_int64_mask = JSON_value::value_int32 | JSON_value::value_int64;
constexpr int number_mask = int32_or_int64_mask | JSON_value::value_double;

const JSON_number& as_number(const JSON_value& value) { return static_cast<const JSON_number&>(value); }

int read_int32(const JSON_value& value) {
  if (value.get_value_type() != JSON_value::value_int32) throw_JSON_object_exception(Error::expecting_value_int32);
  return as_number(value).get_int32_();
}

long long read_int64(const JSON_value& value) {
  if ((value.get_value_type() & int32_or_int64_mask) == 0)
    throw_JSON_object_exception(Error::expecting_value_int32_or_int64);
  return as_number(value).get_int64_();
}

double read_number(const JSON_value& value) {
  if ((value.get_value_type() & number_mask) == 0) throw_JSON_object_exception(Error::expecting_value_number);
  return as_number(value).get_double_();
}

// As read_number, but null reads as NaN.
double read_double(const JSON_value& value) {
  if (value.get_value_type() == JSON_value::value_null) return std::numeric_limits<double>::quiet_NaN();
  return read_number(value);
}

const std::string& read_string(const JSON_value& value) {
  if (value.get_value_type() != JSON_value::value_string) throw_JSON_object_exception(Error::expecting_value_string);
  return static_cast<const JSON_string&>(value).get_string();
}

bool read_bool(const JSON_value& value) {
  if (value.get_value_type() != JSON_value::value_bool) throw_JSON_object_exception(Error::expecting_value_bool);
  return static_cast<const JSON_bool&>(value).get_bool();
}

// The container when value is one of type Container; a new empty one for null.
template <typename Container>
std::shared_ptr<Container> read_container(const std::shared_ptr<JSON_value>& value, JSON_value::Value_type type,
                                          Error error) {
  if (value->get_value_type() == type) return std::static_pointer_cast<Container>(value);
  if (value->get_value_type() == JSON_value::value_null) return std::make_shared<Container>();
  throw_JSON_object_exception(error);
}

// A shared pointer that lets a parser read the caller's object in place.
template <typename T>
std::shared_ptr<T> borrow(T& object) {
  return std::shared_ptr<T>(std::shared_ptr<T>(), &object);
}

// A container being filled, and for an array where its elements begin on
// the element stack of construct_dom_.
struct Open_container {
  JSON_value* container;
  size_t first_element;
};

template <typename T, typename... Arguments>
std::shared_ptr<T> make_in(JSON_arena* arena, Arguments&&... arguments) {
  return std::allocate_shared<T>(JSON_arena::Node_allocator<T>(arena), std::forward<Arguments>(arguments)...);
}

// Makes the value of the parser's current token in the document's arena; a
// new container is also pushed on open, to be filled by the following tokens
// (an array's elements from first_element of the element stack on).
template <typename Storage_key>
std::shared_ptr<JSON_value> make_value(JSON_parser& parser, JSON_arena* arena, Storage_key key,
                                       std::vector<Open_container>& open, size_t first_element) {
  switch (parser.current_token()) {
    case JSON_iterator::start_object: {
      auto object = make_in<JSON_object>(arena, key);
      open.push_back({object.get(), 0});
      return object;
    }
    case JSON_iterator::start_array: {
      auto array = make_in<JSON_array>(arena, key);
      open.push_back({array.get(), first_element});
      return array;
    }
    case JSON_iterator::string_value:
      return make_in<JSON_string>(arena, parser.current_string());
    case JSON_iterator::double_value:
      return make_in<JSON_number>(arena, parser.current_double_value());
    case JSON_iterator::int32_value:
      return make_in<JSON_number>(arena, parser.current_int32_value());
    case JSON_iterator::int64_value:
      return make_in<JSON_number>(arena, parser.current_int64_value());
    case JSON_iterator::true_value:
      return make_in<JSON_bool>(arena, true);
    case JSON_iterator::false_value:
      return make_in<JSON_bool>(arena, false);
    default:
      return make_in<JSON_null>(arena);
  }
}

// Seals the arena when the build ends, also when a syntax error unwinds it.
struct Arena_builder {
  JSON_arena* const arena = JSON_arena::create();
  Arena_builder() = default;
  Arena_builder(const Arena_builder&) = delete;
  Arena_builder& operator=(const Arena_builder&) = delete;
  ~Arena_builder() { arena->seal(); }
};

}  // namespace

// ---- JSON_value

JSON_value::Value_type JSON_value::get_value_type() const { return type_; }

void JSON_value::append_quote(const std::string& text, std::string& out) {
  out.push_back('"');
  const char* const data = text.data();
  const size_t n = text.size();
  size_t run_start = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = data[i];
    const char* escape;
    switch (c) {
      case '\b':
        escape = "\\b";
        break;
      case '\t':
        escape = "\\t";
        break;
      case '\n':
        escape = "\\n";
        break;
      case '\f':
        escape = "\\f";
        break;
      case '\r':
        escape = "\\r";
        break;
      case '"':
        escape = "\\\"";
        break;
      case '\\':
        escape = "\\\\";
        break;
      case '/':
        if (i == 0 || data[i - 1] != '<') continue;
        escape = "\\/";  // so that "</" never closes a script element around the text
        break;
      default:
        continue;
    }
    out.append(data + run_start, i - run_start);
    out.append(escape, 2);
    run_start = i + 1;
  }
  out.append(data + run_start, n - run_start);
  out.push_back('"');
}

void JSON_value::quote(const std::string& text, std::string& out) {
  out.clear();
  append_quote(text, out);
}

void JSON_value::build_root_(JSON_parser& parser, JSON_value& root) {
  if (parser.current_token() == JSON_iterator::end_of_data) parser.next_token();
  if (root.get_value_type() == value_object) {
    if (parser.current_token() != JSON_iterator::start_object)
      throw_JSON_object_exception(Error::expecting_start_object);
  } else if (parser.current_token() != JSON_iterator::start_array) {
    throw_JSON_object_exception(Error::expecting_start_array);
  }
  construct_dom_(parser, root);
}

void JSON_value::construct_dom_(JSON_parser& parser, JSON_value& root) {
  const Arena_builder builder;  // outlives the element stack below
  const Storage_key_ in_arena{builder.arena};
  std::vector<Open_container> open;  // innermost last
  open.reserve(20);
  // The elements of the open arrays, innermost last: an array takes its own
  // in one piece when it closes, so its vector is allocated once.
  std::vector<std::shared_ptr<JSON_value>> elements;
  elements.reserve(64);
  open.push_back({&root, 0});
  while (!open.empty()) {
    JSON_value* const top = open.back().container;
    const JSON_iterator::JSON_token token = parser.next_token();
    if (top->type_ == value_object) {
      if (token == JSON_iterator::end_object) {
        open.pop_back();
        continue;
      }
      auto& object = static_cast<JSON_object&>(*top);
      // The name is hashed once: its slot is made first and filled after.
      const auto slot = object.members_.try_emplace(parser.current_string());
      parser.next_token();
      if (!slot.second) {
        parser.skip_children();  // the first member of a name wins; a later one is read past
        continue;
      }
      slot.first->second = make_value(parser, builder.arena, in_arena, open, elements.size());
    } else if (token == JSON_iterator::end_array) {
      auto& own = static_cast<JSON_array&>(*top).elements_;
      const auto first = elements.begin() + static_cast<std::ptrdiff_t>(open.back().first_element);
      own.reserve(own.size() + static_cast<size_t>(elements.end() - first));
      own.insert(own.end(), std::make_move_iterator(first), std::make_move_iterator(elements.end()));
      elements.erase(first, elements.end());
      open.pop_back();
    } else {
      elements.push_back(make_value(parser, builder.arena, in_arena, open, elements.size() + 1));
    }
  }
}

void JSON_value::take_containers_(std::pmr::vector<std::shared_ptr<JSON_value>>& children,
                                  std::vector<std::shared_ptr<JSON_value>>& pending) {
  for (auto& child : children) {
    if (child && (child->type_ == value_object || child->type_ == value_array) && child.use_count() == 1)
      pending.push_back(std::move(child));
  }
}

void JSON_value::take_containers_(JSON_object::Members& members, std::vector<std::shared_ptr<JSON_value>>& pending) {
  for (auto& member : members) {
    const auto& child = member.second;
    if (child && (child->type_ == value_object || child->type_ == value_array) && child.use_count() == 1)
      pending.push_back(std::move(member.second));
  }
}

void JSON_value::release_tree_(std::vector<std::shared_ptr<JSON_value>>& pending) {
  while (!pending.empty()) {
    const std::shared_ptr<JSON_value> value = std::move(pending.back());
    pending.pop_back();
    // Take the nested containers out first, so that value dies without
    // recursing into them; its scalars die with it.
    if (value->type_ == value_array) {
      take_containers_(static_cast<JSON_array&>(*value).elements_, pending);
    } else {
      take_containers_(static_cast<JSON_object&>(*value).members_, pending);
    }
  }
}

void JSON_value::construct_string_(const JSON_value& root, int precision, std::string& out) {
  out.clear();
  out.reserve(100);
  // One frame per open container: where its members or elements stand.
  struct Frame {
    const JSON_value* container;
    JSON_object::Members::const_iterator member;
    size_t index;
    bool first;
  };
  std::vector<Frame> open;
  open.reserve(20);

  auto write_value = [&](const JSON_value* value) {
    if (value == nullptr) {
      out += "null";
      return;
    }
    switch (value->get_value_type()) {
      case value_object:
        out.push_back('{');
        open.push_back({value, static_cast<const JSON_object*>(value)->members_.begin(), 0, true});
        break;
      case value_array:
        out.push_back('[');
        open.push_back({value, {}, 0, true});
        break;
      case value_string:
        append_quote(static_cast<const JSON_string*>(value)->get_string(), out);
        break;
      case value_bool:
        out += static_cast<const JSON_bool*>(value)->get_bool() ? "true" : "false";
        break;
      case value_int32:
        String_utils::append_int32(as_number(*value).get_int32_(), out);
        break;
      case value_int64:
        String_utils::append_int64(as_number(*value).get_int64_(), out);
        break;
      case value_double: {
        // NaN and infinities have no JSON form that a reader accepts.
        const double x = as_number(*value).get_double_();
        if (std::isfinite(x)) {
          String_utils::append_double(x, precision, out);
        } else {
          out += "null";
        }
        break;
      }
      default:
        out += "null";
        break;
    }
  };

  write_value(&root);
  while (!open.empty()) {
    Frame& frame = open.back();
    const JSON_value* child;
    if (frame.container->get_value_type() == value_object) {
      const auto& members = static_cast<const JSON_object*>(frame.container)->members_;
      if (frame.member == members.end()) {
        out.push_back('}');
        open.pop_back();
        continue;
      }
      if (!frame.first) out.push_back(',');
      append_quote(frame.member->first, out);
      out.push_back(':');
      child = frame.member->second.get();
      ++frame.member;
    } else {
      const auto& elements = static_cast<const JSON_array*>(frame.container)->elements_;
      if (frame.index == elements.size()) {
        out.push_back(']');
        open.pop_back();
        continue;
      }
      if (!frame.first) out.push_back(',');
      child = elements[frame.index++].get();
    }
    frame.first = false;
    write_value(child);  // may push a frame: frame is not used after this
  }
}

// ---- JSON_number

int JSON_number::get_int32() const { return read_int32(*this); }
long long JSON_number::get_int64() const { return read_int64(*this); }
double JSON_number::get_double() const { return read_number(*this); }

// ---- JSON_array

JSON_array::JSON_array(const std::string& text) : JSON_array() {
  JSON_parser parser(borrow(text));
  build_root_(parser, *this);
}

JSON_array::JSON_array(std::istream& stream) : JSON_array() {
  JSON_parser parser(borrow(stream));
  build_root_(parser, *this);
}

JSON_array::JSON_array(JSON_parser& parser) : JSON_array() { build_root_(parser, *this); }

JSON_array::~JSON_array() {
  const JSON_arena::Release_batch batch;
  std::vector<std::shared_ptr<JSON_value>> containers;
  take_containers_(elements_, containers);
  release_tree_(containers);
  elements_.clear();  // within the batch
}

const std::shared_ptr<JSON_value>& JSON_array::get_JSON_value(unsigned index) const {
  if (index >= elements_.size()) throw_JSON_object_exception(Error::index_out_of_range);
  return elements_[index];
}

int JSON_array::get_int32(unsigned index) const { return read_int32(*get_JSON_value(index)); }
long long JSON_array::get_int64(unsigned index) const { return read_int64(*get_JSON_value(index)); }
double JSON_array::get_double(unsigned index) const { return read_double(*get_JSON_value(index)); }
const std::string& JSON_array::get_string(unsigned index) const { return read_string(*get_JSON_value(index)); }
bool JSON_array::get_bool(unsigned index) const { return read_bool(*get_JSON_value(index)); }

std::shared_ptr<JSON_object> JSON_array::get_JSON_object(unsigned index) const {
  return read_container<JSON_object>(get_JSON_value(index), value_object, Error::expecting_value_object);
}

std::shared_ptr<JSON_array> JSON_array::get_JSON_array(unsigned index) const {
  return read_container<JSON_array>(get_JSON_value(index), value_array, Error::expecting_value_array);
}

void JSON_array::put_element(unsigned index, const std::shared_ptr<JSON_value>& value) {
  if (!value) {
    remove_element(index);
    return;
  }
  put_element_(index, value);
}

void JSON_array::put_element_(unsigned index, std::shared_ptr<JSON_value> value) {
  if (index < elements_.size()) {
    elements_[index] = std::move(value);
    return;
  }
  elements_.reserve(static_cast<size_t>(index) + 1);
  while (elements_.size() < index) elements_.push_back(std::make_shared<JSON_null>());
  elements_.push_back(std::move(value));
}

void JSON_array::put_element_int32(unsigned index, int value) {
  put_element_(index, std::make_shared<JSON_number>(value));
}
void JSON_array::put_element_int64(unsigned index, long long value) {
  put_element_(index, std::make_shared<JSON_number>(value));
}
void JSON_array::put_element_double(unsigned index, double value) {
  put_element_(index, std::make_shared<JSON_number>(value));
}
void JSON_array::put_element_string(unsigned index, const std::string& value) {
  put_element_(index, std::make_shared<JSON_string>(value));
}
void JSON_array::put_element_bool(unsigned index, bool value) {
  put_element_(index, std::make_shared<JSON_bool>(value));
}

std::shared_ptr<JSON_value> JSON_array::remove_element(unsigned index) {
  if (index >= elements_.size()) throw_JSON_object_exception(Error::index_out_of_range);
  std::shared_ptr<JSON_value> removed = std::move(elements_[index]);
  elements_.erase(elements_.begin() + index);
  return removed;
}

void JSON_array::to_JSON_string(std::string& out) const { construct_string_(*this, default_precision, out); }
void JSON_array::to_JSON_string(int precision, std::string& out) const { construct_string_(*this, precision, out); }

bool JSON_array::Iterator::next() {
  if (!started_) {
    started_ = true;
    index_ = 0;
  } else if (index_ < array_->elements_.size()) {
    ++index_;
  }
  return index_ < array_->elements_.size();
}

const std::shared_ptr<JSON_value>& JSON_array::Iterator::get_current_value() const {
  if (!started_) throw_JSON_object_exception(Error::iterator_not_started);
  if (index_ >= array_->elements_.size()) throw_JSON_object_exception(Error::iterator_finished);
  return array_->elements_[index_];
}

bool JSON_array::Iterator::is_first() const {
  if (!started_) throw_JSON_object_exception(Error::iterator_not_started);
  return index_ == 0 && !array_->elements_.empty();
}

bool JSON_array::Iterator::is_last() const {
  if (!started_) throw_JSON_object_exception(Error::iterator_not_started);
  return index_ >= array_->elements_.size();
}

// ---- JSON_object

JSON_object::JSON_object(const std::string& text) : JSON_object() {
  JSON_parser parser(borrow(text));
  build_root_(parser, *this);
}

JSON_object::JSON_object(std::istream& stream) : JSON_object() {
  JSON_parser parser(borrow(stream));
  build_root_(parser, *this);
}

JSON_object::JSON_object(JSON_parser& parser) : JSON_object() { build_root_(parser, *this); }

JSON_object::~JSON_object() {
  const JSON_arena::Release_batch batch;
  std::vector<std::shared_ptr<JSON_value>> containers;
  take_containers_(members_, containers);
  release_tree_(containers);
  members_.clear();  // within the batch
}

const std::shared_ptr<JSON_value>& JSON_object::get_JSON_value(const std::string& key) const {
  const auto member = members_.find(key);
  if (member == members_.end()) throw_JSON_object_exception(Error::key_not_found);
  return member->second;
}

int JSON_object::get_int32(const std::string& key) const { return read_int32(*get_JSON_value(key)); }
long long JSON_object::get_int64(const std::string& key) const { return read_int64(*get_JSON_value(key)); }
double JSON_object::get_double(const std::string& key) const { return read_double(*get_JSON_value(key)); }
const std::string& JSON_object::get_string(const std::string& key) const { return read_string(*get_JSON_value(key)); }
bool JSON_object::get_bool(const std::string& key) const { return read_bool(*get_JSON_value(key)); }

std::shared_ptr<JSON_object> JSON_object::get_JSON_object(const std::string& key) const {
  return read_container<JSON_object>(get_JSON_value(key), value_object, Error::expecting_value_object);
}

std::shared_ptr<JSON_array> JSON_object::get_JSON_array(const std::string& key) const {
  return read_container<JSON_array>(get_JSON_value(key), value_array, Error::expecting_value_array);
}

void JSON_object::put_pair(const std::string& key, const std::shared_ptr<JSON_value>& value) {
  if (!value) {
    remove_pair(key);
    return;
  }
  put_pair_(std::string(key), value);
}

void JSON_object::put_pair_int32(const std::string& key, int value) {
  put_pair_(std::string(key), std::make_shared<JSON_number>(value));
}
void JSON_object::put_pair_int64(const std::string& key, long long value) {
  put_pair_(std::string(key), std::make_shared<JSON_number>(value));
}
void JSON_object::put_pair_double(const std::string& key, double value) {
  put_pair_(std::string(key), std::make_shared<JSON_number>(value));
}
void JSON_object::put_pair_string(const std::string& key, const std::string& value) {
  put_pair_(std::string(key), std::make_shared<JSON_string>(value));
}
void JSON_object::put_pair_bool(const std::string& key, bool value) {
  put_pair_(std::string(key), std::make_shared<JSON_bool>(value));
}

std::shared_ptr<JSON_value> JSON_object::remove_pair(const std::string& key) {
  const auto member = members_.find(key);
  if (member == members_.end()) return nullptr;
  std::shared_ptr<JSON_value> removed = std::move(member->second);
  members_.erase(member);
  return removed;
}

void JSON_object::to_JSON_string(std::string& out) const { construct_string_(*this, default_precision, out); }
void JSON_object::to_JSON_string(int precision, std::string& out) const { construct_string_(*this, precision, out); }

bool JSON_object::Iterator::next() {
  if (!started_) {
    started_ = true;
    current_ = object_->members_.begin();
  } else if (current_ != object_->members_.end()) {
    ++current_;
  }
  return current_ != object_->members_.end();
}

void JSON_object::Iterator::check_current_() const {
  if (!started_) throw_JSON_object_exception(Error::iterator_not_started);
  if (current_ == object_->members_.end()) throw_JSON_object_exception(Error::iterator_finished);
}

const std::shared_ptr<JSON_value>& JSON_object::Iterator::get_current_value() const {
  check_current_();
  return current_->second;
}

const std::string& JSON_object::Iterator::get_current_key() const {
  check_current_();
  return current_->first;
}

bool JSON_object::Iterator::is_first() const {
  if (!started_) throw_JSON_object_exception(Error::iterator_not_started);
  return current_ != object_->members_.end() && current_ == object_->members_.begin();
}

bool JSON_object::Iterator::is_last() const {
  if (!started_) throw_JSON_object_exception(Error::iterator_not_started);
  return current_ == object_->members_.end();
}

}  // namespace Common
}  // namespace Kaldo_pelltide
