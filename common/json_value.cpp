#include "common/json_value.h"

#include <cmath>
#include <cstring>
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

template <typename T, typename... Arguments>
std::shared_ptr<T> make_in(JSON_arena* arena, Arguments&&... arguments) {
  return std::allocate_shared<T>(JSON_arena::Node_allocator<T>(arena), std::forward<Arguments>(arguments)...);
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

// Numbers, booleans, nulls and arrays are kept in place; an object or a
// string is a handle, kept in the document's storage.
struct JSON_value::Slot_ {
  static constexpr std::uint8_t handle_kind = 128;

  union {
    long long integer;                    // value_int32 (sign-extended) and value_int64
    double real;                          // value_double
    bool boolean;                         // value_bool
    const Slot_* elements;                // value_array: count slots in the storage; null when none
    std::shared_ptr<JSON_value>* handle;  // handle_kind: never empty
  };
  std::uint32_t count;  // value_array only
  std::uint8_t kind;    // a Value_type, or handle_kind
  bool holds_handles;   // value_array: a slot of it, or nested in one, is a handle

  // The type of the value it stands for.
  Value_type type() const { return kind == handle_kind ? (*handle)->get_value_type() : Value_type(kind); }
};

namespace {

using Slot = JSON_value::Slot_;

// The slot readers: as the value readers above, on a slot.
int read_int32(const Slot& slot) {
  if (slot.kind == Slot::handle_kind) return read_int32(**slot.handle);
  if (slot.kind != JSON_value::value_int32) throw_JSON_object_exception(Error::expecting_value_int32);
  return static_cast<int>(slot.integer);
}

long long read_int64(const Slot& slot) {
  if (slot.kind == Slot::handle_kind) return read_int64(**slot.handle);
  if ((slot.kind & int32_or_int64_mask) == 0) throw_JSON_object_exception(Error::expecting_value_int32_or_int64);
  return slot.integer;
}

double read_double(const Slot& slot) {
  switch (slot.kind) {
    case Slot::handle_kind:
      return read_double(**slot.handle);
    case JSON_value::value_null:
      return std::numeric_limits<double>::quiet_NaN();
    case JSON_value::value_double:
      return slot.real;
    case JSON_value::value_int32:
    case JSON_value::value_int64:
      return static_cast<double>(slot.integer);
    default:
      throw_JSON_object_exception(Error::expecting_value_number);
  }
}

const std::string& read_string(const Slot& slot) {
  if (slot.kind == Slot::handle_kind) return read_string(**slot.handle);
  throw_JSON_object_exception(Error::expecting_value_string);
}

bool read_bool(const Slot& slot) {
  if (slot.kind == Slot::handle_kind) return read_bool(**slot.handle);
  if (slot.kind != JSON_value::value_bool) throw_JSON_object_exception(Error::expecting_value_bool);
  return slot.boolean;
}

// A container being filled: an object, an array of its own kind (the root or
// an object's member) or, when null, an array nested in the array below it,
// whose slot is made when it closes. An array's slots begin at first_slot of
// the builder's slot stack.
struct Open_container {
  JSON_value* container;
  std::size_t first_slot;
  bool holds_handles;
};

// Makes the value of the parser's current token in the document's arena; a
// new container is also pushed on open, to be filled by the following tokens
// (an array's slots from first_slot of the slot stack on).
template <typename Storage_key>
std::shared_ptr<JSON_value> make_value(JSON_parser& parser, JSON_arena* arena, Storage_key key,
                                       std::vector<Open_container>& open, std::size_t first_slot) {
  switch (parser.current_token()) {
    case JSON_iterator::start_object: {
      auto object = make_in<JSON_object>(arena, key);
      open.push_back({object.get(), 0, false});
      return object;
    }
    case JSON_iterator::start_array: {
      auto array = make_in<JSON_array>(arena);
      open.push_back({array.get(), first_slot, false});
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
  const Arena_builder builder;  // outlives the slot stack below
  JSON_arena* const arena = builder.arena;
  const Storage_key_ in_arena{arena};
  std::vector<Open_container> open;  // innermost last
  open.reserve(20);
  // The slots of the open arrays, innermost last: an array takes its own in
  // one piece when it closes, so that they are carved once.
  std::vector<Slot_> slots;
  slots.reserve(64);
  open.push_back({&root, 0, false});
  try {
    while (!open.empty()) {
      const Open_container top = open.back();
      const JSON_iterator::JSON_token token = parser.next_token();
      if (top.container != nullptr && top.container->type_ == value_object) {
        if (token == JSON_iterator::end_object) {
          open.pop_back();
          continue;
        }
        auto& object = static_cast<JSON_object&>(*top.container);
        // The name is hashed once: its slot is made first and filled after.
        const auto member = object.members_.try_emplace(parser.current_string());
        parser.next_token();
        if (!member.second) {
          parser.skip_children();  // the first member of a name wins; a later one is read past
          continue;
        }
        member.first->second = make_value(parser, arena, in_arena, open, slots.size());
        continue;
      }
      if (token == JSON_iterator::end_array) {
        const std::size_t count = slots.size() - top.first_slot;
        Slot_* run = nullptr;
        if (count != 0) {
          run = static_cast<Slot_*>(arena->allocate_elements(count * sizeof(Slot_), alignof(Slot_)));
          std::memcpy(static_cast<void*>(run), slots.data() + top.first_slot, count * sizeof(Slot_));
          slots.resize(top.first_slot);
        }
        open.pop_back();
        if (top.container == nullptr) {
          Slot_ nested{};
          nested.elements = run;
          nested.count = static_cast<std::uint32_t>(count);
          nested.kind = value_array;
          nested.holds_handles = top.holds_handles;
          slots.push_back(nested);
          open.back().holds_handles |= top.holds_handles;
        } else {
          auto& array = static_cast<JSON_array&>(*top.container);
          arena->retain();
          array.storage_ = arena;
          array.slots_ = run;
          array.slot_count_ = static_cast<std::uint32_t>(count);
          array.slots_hold_handles_ = top.holds_handles;
        }
        continue;
      }
      Slot_ slot{};
      switch (token) {
        case JSON_iterator::start_array:
          open.push_back({nullptr, slots.size(), false});
          continue;
        case JSON_iterator::double_value:
          slot.real = parser.current_double_value();
          slot.kind = value_double;
          break;
        case JSON_iterator::int32_value:
          slot.integer = parser.current_int32_value();
          slot.kind = value_int32;
          break;
        case JSON_iterator::int64_value:
          slot.integer = parser.current_int64_value();
          slot.kind = value_int64;
          break;
        case JSON_iterator::true_value:
        case JSON_iterator::false_value:
          slot.boolean = token == JSON_iterator::true_value;
          slot.kind = value_bool;
          break;
        case JSON_iterator::start_object:
        case JSON_iterator::string_value: {
          // A null slot until its handle is in place, so that a failure
          // leaves nothing to release.
          slots.push_back(slot);
          open.back().holds_handles = true;
          void* const place =
              arena->allocate(sizeof(std::shared_ptr<JSON_value>), alignof(std::shared_ptr<JSON_value>));
          auto* const handle =
              new (place) std::shared_ptr<JSON_value>(make_value(parser, arena, in_arena, open, slots.size()));
          slots.back().handle = handle;
          slots.back().kind = Slot_::handle_kind;
          continue;
        }
        default:
          break;  // null
      }
      slots.push_back(slot);
    }
  } catch (...) {
    // The handles in the slots of the arrays left open are released here.
    std::vector<std::shared_ptr<JSON_value>> pending;
    release_slot_handles_(slots.data(), static_cast<std::uint32_t>(slots.size()), pending);
    release_tree_(pending);
    throw;
  }
}

void JSON_value::take_if_alone_(std::shared_ptr<JSON_value>& value, std::vector<std::shared_ptr<JSON_value>>& pending) {
  if (value && (value->type_ == value_object || value->type_ == value_array) && value.use_count() == 1)
    pending.push_back(std::move(value));
}

void JSON_value::release_slot_handles_(const Slot_* slots, std::uint32_t count,
                                       std::vector<std::shared_ptr<JSON_value>>& pending) {
  std::vector<std::pair<const Slot_*, const Slot_*>> runs;
  runs.emplace_back(slots, slots + count);
  while (!runs.empty()) {
    const Slot_* slot = runs.back().first;
    const Slot_* const end = runs.back().second;
    runs.pop_back();
    for (; slot != end; ++slot) {
      if (slot->kind == Slot_::handle_kind) {
        take_if_alone_(*slot->handle, pending);
        slot->handle->~shared_ptr();
      } else if (slot->kind == value_array && slot->holds_handles) {
        runs.emplace_back(slot->elements, slot->elements + slot->count);
      }
    }
  }
}

void JSON_value::take_containers_(JSON_object::Members& members, std::vector<std::shared_ptr<JSON_value>>& pending) {
  for (auto& member : members) take_if_alone_(member.second, pending);
}

void JSON_value::take_containers_(JSON_array& array, std::vector<std::shared_ptr<JSON_value>>& pending) {
  for (auto& element : array.elements_) take_if_alone_(element, pending);
  if (array.storage_ == nullptr) return;
  std::shared_ptr<JSON_value>* const handles = array.handles_.exchange(nullptr, std::memory_order_acquire);
  if (handles != nullptr) {
    // The slots' own handles go first, so that the made ones hold the only
    // counts; the nested slot arrays' handles belong to the arrays made for them.
    for (std::uint32_t i = 0; i < array.slot_count_; ++i) {
      if (array.slots_[i].kind == Slot_::handle_kind) array.slots_[i].handle->~shared_ptr();
    }
    for (std::uint32_t i = 0; i < array.slot_count_; ++i) take_if_alone_(handles[i], pending);
    delete[] handles;
  } else if (array.slots_hold_handles_) {
    release_slot_handles_(array.slots_, array.slot_count_, pending);
  }
  JSON_arena* const storage = array.storage_;
  array.storage_ = nullptr;
  array.slots_ = nullptr;
  array.slot_count_ = 0;
  array.slots_hold_handles_ = false;
  storage->release_node();
}

void JSON_value::release_tree_(std::vector<std::shared_ptr<JSON_value>>& pending) {
  while (!pending.empty()) {
    const std::shared_ptr<JSON_value> value = std::move(pending.back());
    pending.pop_back();
    // Take the nested containers out first, so that value dies without
    // recursing into them; its scalars die with it.
    if (value->type_ == value_array) {
      take_containers_(static_cast<JSON_array&>(*value), pending);
    } else {
      take_containers_(static_cast<JSON_object&>(*value).members_, pending);
    }
  }
}

void JSON_value::construct_string_(const JSON_value& root, int precision, std::string& out) {
  out.clear();
  out.reserve(100);
  // One frame per open container: where its members or elements stand. An
  // array's elements are handles, or compact slots while none is made.
  struct Frame {
    const JSON_object* object;  // null for an array
    JSON_object::Members::const_iterator member;
    const std::shared_ptr<JSON_value>* handles;
    const Slot_* slots;
    size_t size;
    size_t index;
    bool first;
  };
  std::vector<Frame> open;
  open.reserve(20);

  auto write_double = [&](double x) {
    if (std::isfinite(x)) {
      String_utils::append_double(x, precision, out);
    } else {
      out += "null";  // NaN and infinities have no JSON form that a reader accepts
    }
  };
  auto open_slots = [&](const Slot_* slots, size_t size) {
    out.push_back('[');
    open.push_back({nullptr, {}, nullptr, slots, size, 0, true});
  };
  auto write_value = [&](const JSON_value* value) {
    if (value == nullptr) {
      out += "null";
      return;
    }
    const Value_type type = value->get_value_type();
    switch (type) {
      case value_object: {
        const auto* object = static_cast<const JSON_object*>(value);
        out.push_back('{');
        open.push_back({object, object->members_.begin(), nullptr, nullptr, 0, 0, true});
        break;
      }
      case value_array: {
        const auto* array = static_cast<const JSON_array*>(value);
        const std::shared_ptr<JSON_value>* const handles = array->handles_.load(std::memory_order_acquire);
        if (array->storage_ != nullptr && handles == nullptr) {
          open_slots(array->slots_, array->slot_count_);
        } else {
          out.push_back('[');
          open.push_back({nullptr, {}, array->storage_ != nullptr ? handles : array->elements_.data(), nullptr,
                          array->size(), 0, true});
        }
        break;
      }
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
      case value_double:
        write_double(as_number(*value).get_double_());
        break;
      default:
        out += "null";
        break;
    }
  };
  // May push a frame: frames are not used after it.
  auto write_slot = [&](const Slot_& slot) {
    switch (slot.kind) {
      case Slot_::handle_kind:
        write_value(slot.handle->get());
        break;
      case value_array:
        open_slots(slot.elements, slot.count);
        break;
      case value_bool:
        out += slot.boolean ? "true" : "false";
        break;
      case value_int32:
        String_utils::append_int32(static_cast<int>(slot.integer), out);
        break;
      case value_int64:
        String_utils::append_int64(slot.integer, out);
        break;
      case value_double:
        write_double(slot.real);
        break;
      default:
        out += "null";
        break;
    }
  };

  write_value(&root);
  while (!open.empty()) {
    Frame& frame = open.back();
    if (frame.object != nullptr) {
      if (frame.member == frame.object->members_.end()) {
        out.push_back('}');
        open.pop_back();
        continue;
      }
      if (!frame.first) out.push_back(',');
      frame.first = false;
      append_quote(frame.member->first, out);
      out.push_back(':');
      const JSON_value* const child = frame.member->second.get();
      ++frame.member;
      write_value(child);
      continue;
    }
    if (frame.index == frame.size) {
      out.push_back(']');
      open.pop_back();
      continue;
    }
    if (!frame.first) out.push_back(',');
    frame.first = false;
    const size_t index = frame.index++;
    if (frame.slots != nullptr) {
      write_slot(frame.slots[index]);
    } else {
      write_value(frame.handles[index].get());
    }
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

JSON_array::JSON_array(Compact_key_ key)
    : JSON_value(value_array),
      storage_(key.storage),
      slots_(key.slots),
      slot_count_(key.count),
      slots_hold_handles_(key.holds_handles) {
  storage_->retain();
}

JSON_array::JSON_array(const JSON_array& other) : JSON_value(other), elements_(other.copy_elements_()) {}

JSON_array& JSON_array::operator=(const JSON_array& other) {
  if (this == &other) return *this;
  Elements_ copied = other.copy_elements_();
  {
    const JSON_arena::Release_batch batch;
    std::vector<std::shared_ptr<JSON_value>> containers;
    take_containers_(*this, containers);
    release_tree_(containers);
    elements_.clear();
  }
  elements_ = std::move(copied);
  return *this;
}

JSON_array::~JSON_array() {
  const JSON_arena::Release_batch batch;
  std::vector<std::shared_ptr<JSON_value>> containers;
  take_containers_(*this, containers);
  release_tree_(containers);
  elements_.clear();  // within the batch
}

const std::shared_ptr<JSON_value>* JSON_array::make_handles_() const {
  // Arrays made here own the handles nested in their slots only once the
  // handles are published: until then (and for good when another reader
  // publishes first) this array owns them.
  struct Made {
    const JSON_array& array;
    std::unique_ptr<std::shared_ptr<JSON_value>[]> handles;
    ~Made() {
      if (!handles) return;
      for (std::uint32_t i = 0; i < array.slot_count_; ++i) {
        if (array.slots_[i].kind != value_array || !handles[i]) continue;
        auto& nested = static_cast<JSON_array&>(*handles[i]);
        nested.slots_ = nullptr;
        nested.slot_count_ = 0;
        nested.slots_hold_handles_ = false;
      }
    }
  } made{*this, std::make_unique<std::shared_ptr<JSON_value>[]>(slot_count_)};
  for (std::uint32_t i = 0; i < slot_count_; ++i) {
    const Slot_& slot = slots_[i];
    std::shared_ptr<JSON_value>& handle = made.handles[i];
    switch (slot.kind) {
      case Slot_::handle_kind:
        handle = *slot.handle;
        break;
      case value_array:
        handle = std::make_shared<JSON_array>(Compact_key_{storage_, slot.elements, slot.count, slot.holds_handles});
        break;
      case value_bool:
        handle = std::make_shared<JSON_bool>(slot.boolean);
        break;
      case value_int32:
        handle = std::make_shared<JSON_number>(static_cast<int>(slot.integer));
        break;
      case value_int64:
        handle = std::make_shared<JSON_number>(slot.integer);
        break;
      case value_double:
        handle = std::make_shared<JSON_number>(slot.real);
        break;
      default:
        handle = std::make_shared<JSON_null>();
        break;
    }
  }
  std::shared_ptr<JSON_value>* expected = nullptr;
  if (handles_.compare_exchange_strong(expected, made.handles.get(), std::memory_order_acq_rel,
                                       std::memory_order_acquire))
    return made.handles.release();
  return expected;
}

const JSON_value::Slot_* JSON_array::unmade_slot_(unsigned index) const {
  if (storage_ == nullptr || handles_.load(std::memory_order_acquire) != nullptr) return nullptr;
  return &slots_[index];
}

JSON_array::Elements_ JSON_array::copy_elements_() const {
  if (storage_ == nullptr) return Elements_(elements_.begin(), elements_.end());
  const std::shared_ptr<JSON_value>* const handles = compact_handles_();
  return Elements_(handles, handles + slot_count_);
}

void JSON_array::own_elements_() {
  if (storage_ == nullptr) return;
  Elements_ own = copy_elements_();
  std::vector<std::shared_ptr<JSON_value>> none;  // own holds every container too
  take_containers_(*this, none);
  elements_ = std::move(own);
}

const std::shared_ptr<JSON_value>& JSON_array::get_JSON_value(unsigned index) const {
  if (index >= size()) throw_JSON_object_exception(Error::index_out_of_range);
  return element_(index);
}

int JSON_array::get_int32(unsigned index) const {
  if (index >= size()) throw_JSON_object_exception(Error::index_out_of_range);
  const Slot_* const slot = unmade_slot_(index);
  return slot != nullptr ? read_int32(*slot) : read_int32(*element_(index));
}
long long JSON_array::get_int64(unsigned index) const {
  if (index >= size()) throw_JSON_object_exception(Error::index_out_of_range);
  const Slot_* const slot = unmade_slot_(index);
  return slot != nullptr ? read_int64(*slot) : read_int64(*element_(index));
}
double JSON_array::get_double(unsigned index) const {
  if (index >= size()) throw_JSON_object_exception(Error::index_out_of_range);
  const Slot_* const slot = unmade_slot_(index);
  return slot != nullptr ? read_double(*slot) : read_double(*element_(index));
}
const std::string& JSON_array::get_string(unsigned index) const {
  if (index >= size()) throw_JSON_object_exception(Error::index_out_of_range);
  const Slot_* const slot = unmade_slot_(index);
  return slot != nullptr ? read_string(*slot) : read_string(*element_(index));
}
bool JSON_array::get_bool(unsigned index) const {
  if (index >= size()) throw_JSON_object_exception(Error::index_out_of_range);
  const Slot_* const slot = unmade_slot_(index);
  return slot != nullptr ? read_bool(*slot) : read_bool(*element_(index));
}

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
  own_elements_();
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
  if (index >= size()) throw_JSON_object_exception(Error::index_out_of_range);
  own_elements_();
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
  } else if (index_ < array_->size()) {
    ++index_;
  }
  return index_ < array_->size();
}

const std::shared_ptr<JSON_value>& JSON_array::Iterator::get_current_value() const {
  if (!started_) throw_JSON_object_exception(Error::iterator_not_started);
  if (index_ >= array_->size()) throw_JSON_object_exception(Error::iterator_finished);
  return array_->element_(index_);
}

bool JSON_array::Iterator::is_first() const {
  if (!started_) throw_JSON_object_exception(Error::iterator_not_started);
  return index_ == 0 && array_->size() != 0;
}

bool JSON_array::Iterator::is_last() const {
  if (!started_) throw_JSON_object_exception(Error::iterator_not_started);
  return index_ >= array_->size();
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
