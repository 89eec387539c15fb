#include "common/json_value.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <istream>
#include <iterator>
#include <limits>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/json_arena.h"
#include "common/json_parser.h"
#include "common/string_utils.h"

namespace Kaldo_pelltide {
namespace Common {

namespace {

using Value_error = JSON_object_exception::JSON_error;

constexpr int default_precision = 17;
constexpr int int32_or_int64_mask = JSON_value::value_int32 | JSON_value::value_int64;
constexpr int number_mask = int32_or_int64_mask | JSON_value::value_double;

const JSON_number& as_number(const JSON_value& value) { return static_cast<const JSON_number&>(value); }

int read_int32(const JSON_value& value) {
  if (value.get_value_type() != JSON_value::value_int32)
    throw_JSON_object_exception(Value_error::expecting_value_int32);
  return as_number(value).get_int32_();
}

long long read_int64(const JSON_value& value) {
  if ((value.get_value_type() & int32_or_int64_mask) == 0)
    throw_JSON_object_exception(Value_error::expecting_value_int32_or_int64);
  return as_number(value).get_int64_();
}

double read_number(const JSON_value& value) {
  if ((value.get_value_type() & number_mask) == 0) throw_JSON_object_exception(Value_error::expecting_value_number);
  return as_number(value).get_double_();
}

// As read_number, but null reads as NaN.
double read_double(const JSON_value& value) {
  if (value.get_value_type() == JSON_value::value_null) return std::numeric_limits<double>::quiet_NaN();
  return read_number(value);
}

const std::string& read_string(const JSON_value& value) {
  if (value.get_value_type() != JSON_value::value_string)
    throw_JSON_object_exception(Value_error::expecting_value_string);
  return static_cast<const JSON_string&>(value).get_string();
}

bool read_bool(const JSON_value& value) {
  if (value.get_value_type() != JSON_value::value_bool) throw_JSON_object_exception(Value_error::expecting_value_bool);
  return static_cast<const JSON_bool&>(value).get_bool();
}

// The container when value is one of type Container; a new empty one for null.
template <typename Container>
std::shared_ptr<Container> read_container(const std::shared_ptr<JSON_value>& value, JSON_value::Value_type type,
                                          Value_error error) {
  if (value->get_value_type() == type) return std::static_pointer_cast<Container>(value);
  if (value->get_value_type() == JSON_value::value_null) return std::make_shared<Container>();
  throw_JSON_object_exception(error);
}

// A shared pointer that lets a parser read the caller's object in place.
template <typename T>
std::shared_ptr<T> borrow(T& object) {
  return std::shared_ptr<T>(std::shared_ptr<T>(), &object);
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

// A compact value: what a value of its kind holds, the characters of a name
// or a string and the slots of a container in the document's storage.
struct JSON_value::Slot_ {
  union {
    long long integer;   // value_int32 (sign-extended) and value_int64
    double real;         // value_double
    bool boolean;        // value_bool
    const char* chars;   // value_string and names: count bytes, null when none
    const Slot_* slots;  // value_array: count slots; value_object: count pairs of a name
                         // slot and a value slot, names unique; null when none
  };
  std::uint32_t count;
  std::uint8_t kind;  // a Value_type; value_string for a name

  std::string_view text() const { return std::string_view(chars, count); }
};

// One piece of a handle chunk: this header, the members (count of them, in
// the document's order) and, for many members, an open-addressing index of
// table_size entries (a member's position + 1, 0 for none), at most half full.
struct JSON_object::Compact_members_ {
  JSON_value::Handle_chunk_* chunk;
  std::uint32_t count;       // members made so far, all once published
  std::uint32_t table_size;  // 0 (few members: a scan is faster) or a power of two

  // Members more than this many get an index.
  static constexpr std::uint32_t scanned = 8;

  static std::uint32_t table_size_for(std::uint32_t count) {
    if (count <= scanned) return 0;
    std::uint32_t size = 16;
    while (size < 2 * count) size *= 2;
    return size;
  }
  static std::size_t bytes_for(std::uint32_t count) {
    return sizeof(Compact_members_) + count * sizeof(Member) + table_size_for(count) * sizeof(std::uint32_t);
  }
  static std::size_t hash(std::string_view name) { return std::hash<std::string_view>()(name); }

  Member* members() { return reinterpret_cast<Member*>(this + 1); }
  const Member* members() const { return reinterpret_cast<const Member*>(this + 1); }
  std::uint32_t* table() { return reinterpret_cast<std::uint32_t*>(members() + count); }
  const std::uint32_t* table() const { return reinterpret_cast<const std::uint32_t*>(members() + count); }

  // Indexes the members, once all are made.
  void index() {
    std::uint32_t* const entries = table();
    std::fill(entries, entries + table_size, 0u);
    const std::size_t mask = table_size - 1;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::size_t at = hash(members()[i].first) & mask;
      while (entries[at] != 0) at = (at + 1) & mask;
      entries[at] = i + 1;
    }
  }
  const std::shared_ptr<JSON_value>* find(const std::string& name) const {
    const Member* const all = members();
    if (table_size == 0) {
      for (std::uint32_t i = 0; i < count; ++i) {
        if (all[i].first == name) return &all[i].second;
      }
      return nullptr;
    }
    const std::uint32_t* const entries = table();
    const std::size_t mask = table_size - 1;
    for (std::size_t at = hash(name) & mask;; at = (at + 1) & mask) {
      const std::uint32_t entry = entries[at];
      if (entry == 0) return nullptr;
      if (all[entry - 1].first == name) return &all[entry - 1].second;
    }
  }
};

namespace {

using Slot = JSON_value::Slot_;

// The slot readers: as the value readers above, on a compact value that is
// not a string (whose reader gives out a string it does not hold).
int read_int32(const Slot& slot) {
  if (slot.kind != JSON_value::value_int32) throw_JSON_object_exception(Value_error::expecting_value_int32);
  return static_cast<int>(slot.integer);
}

long long read_int64(const Slot& slot) {
  if ((slot.kind & int32_or_int64_mask) == 0) throw_JSON_object_exception(Value_error::expecting_value_int32_or_int64);
  return slot.integer;
}

double read_double(const Slot& slot) {
  switch (slot.kind) {
    case JSON_value::value_null:
      return std::numeric_limits<double>::quiet_NaN();
    case JSON_value::value_double:
      return slot.real;
    case JSON_value::value_int32:
    case JSON_value::value_int64:
      return static_cast<double>(slot.integer);
    default:
      throw_JSON_object_exception(Value_error::expecting_value_number);
  }
}

bool read_bool(const Slot& slot) {
  if (slot.kind != JSON_value::value_bool) throw_JSON_object_exception(Value_error::expecting_value_bool);
  return slot.boolean;
}

// A container being read: an object's slots are its pairs, from first_slot
// of the builder's slot stack on. The root container is filled when it
// closes; any other one becomes a slot of the container below it.
struct Open_container {
  std::size_t first_slot;
  bool object;
};

// Drops, from the pairs of an object being closed, every pair whose name an
// earlier one has: the first member of a name wins. Returns the pairs kept.
std::size_t drop_later_names(Slot* pairs, std::size_t count) {
  if (count < 2) return count;
  std::size_t kept = 0;
  auto keep = [&](std::size_t i) {
    pairs[2 * kept] = pairs[2 * i];
    pairs[2 * kept + 1] = pairs[2 * i + 1];
    ++kept;
  };
  // Few names are compared with each other; many through a set.
  constexpr std::size_t few = 16;
  if (count <= few) {
    for (std::size_t i = 0; i < count; ++i) {
      bool seen = false;
      for (std::size_t k = 0; k < kept && !seen; ++k) seen = pairs[2 * k].text() == pairs[2 * i].text();
      if (!seen) keep(i);
    }
    return kept;
  }
  std::unordered_set<std::string_view> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (names.insert(pairs[2 * i].text()).second) keep(i);
  }
  return kept;
}

}  // namespace

// ---- JSON_value

JSON_value::Value_type JSON_value::get_value_type() const { return type_; }

namespace {

void append_quoted(std::string_view text, std::string& out) {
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

}  // namespace

void JSON_value::append_quote(const std::string& text, std::string& out) { append_quoted(text, out); }

void JSON_value::quote(const std::string& text, std::string& out) {
  out.clear();
  append_quote(text, out);
}

void JSON_value::build_root_(JSON_parser& parser, JSON_value& root) {
  if (parser.current_token() == JSON_iterator::end_of_data) parser.next_token();
  if (root.get_value_type() == value_object) {
    if (parser.current_token() != JSON_iterator::start_object)
      throw_JSON_object_exception(Value_error::expecting_start_object);
  } else if (parser.current_token() != JSON_iterator::start_array) {
    throw_JSON_object_exception(Value_error::expecting_start_array);
  }
  construct_dom_(parser, root);
}

void JSON_value::construct_dom_(JSON_parser& parser, JSON_value& root) {
  const Arena_builder builder;
  JSON_arena* const arena = builder.arena;
  std::vector<Open_container> open;  // innermost last
  open.reserve(20);
  // The slots of the open containers, innermost last: a container takes its
  // own in one piece when it closes, so that they are carved once.
  std::vector<Slot_> slots;
  slots.reserve(64);
  // Copies text into the storage.
  auto keep_text = [&](Slot_& slot, std::string_view text) {
    slot.count = static_cast<std::uint32_t>(text.size());
    if (text.empty()) return;
    char* const chars = static_cast<char*>(arena->allocate(text.size(), 1));
    std::memcpy(chars, text.data(), text.size());
    slot.chars = chars;
  };
  open.push_back({0, root.type_ == value_object});
  while (!open.empty()) {
    const Open_container top = open.back();
    JSON_iterator::JSON_token token = parser.next_token();
    if (token == JSON_iterator::end_object || token == JSON_iterator::end_array) {
      std::size_t count = slots.size() - top.first_slot;
      Slot_* const first = slots.data() + top.first_slot;
      if (top.object) count = drop_later_names(first, count / 2);
      const std::size_t slot_count = top.object ? 2 * count : count;
      const Slot_* run = nullptr;
      if (slot_count != 0) {
        void* const place = arena->allocate(slot_count * sizeof(Slot_), alignof(Slot_));
        std::memcpy(place, first, slot_count * sizeof(Slot_));
        run = static_cast<const Slot_*>(place);
      }
      slots.resize(top.first_slot);
      open.pop_back();
      if (open.empty()) {
        arena->retain();
        if (top.object) {
          auto& object = static_cast<JSON_object&>(root);
          object.storage_ = arena;
          object.pairs_ = run;
          object.pair_count_ = static_cast<std::uint32_t>(count);
        } else {
          auto& array = static_cast<JSON_array&>(root);
          array.storage_ = arena;
          array.slots_ = run;
          array.slot_count_ = static_cast<std::uint32_t>(count);
        }
      } else {
        Slot_ closed{};
        closed.slots = run;
        closed.count = static_cast<std::uint32_t>(count);
        closed.kind = top.object ? value_object : value_array;
        slots.push_back(closed);
      }
      continue;
    }
    if (top.object) {
      Slot_ name{};
      name.kind = value_string;
      keep_text(name, parser.current_string_view());
      slots.push_back(name);
      token = parser.next_token();
    }
    Slot_ slot{};
    switch (token) {
      case JSON_iterator::start_object:
      case JSON_iterator::start_array:
        open.push_back({slots.size(), token == JSON_iterator::start_object});
        continue;
      case JSON_iterator::string_value:
        slot.kind = value_string;
        keep_text(slot, parser.current_string_view());
        break;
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
      default:
        break;  // null
    }
    slots.push_back(slot);
  }
}

// Where the handles of compact containers are made: the handles of a
// compact array's elements (or the map of an object's members), the values
// made for them and, within a budget of values, the handles of the
// containers made for them and theirs, breadth first, carved from one
// allocation (and from the heap what does not fit). Lives while its maker
// makes and while any piece lives. Carved only by the thread making the
// handles, before they are published; pieces are given back from any thread.
class JSON_value::Handle_chunk_ final : public std::pmr::memory_resource {
 public:
  // The handles of a compact array or the members of a compact object,
  // made and published; those of another reader when it published first.
  static const std::shared_ptr<JSON_value>* make_handles(const JSON_array& array) {
    Maker maker(array.slots_, array.slot_count_, false);
    std::shared_ptr<JSON_value>* const handles = maker.made_handles(array.storage_, array.slots_, array.slot_count_);
    maker.made_nested(array.storage_);
    maker.chunk->settle();
    std::shared_ptr<JSON_value>* expected = nullptr;
    if (!array.handles_.compare_exchange_strong(expected, handles, std::memory_order_acq_rel,
                                                std::memory_order_acquire))
      return expected;  // another reader's, made at the same time
    maker.top = nullptr;
    return handles;
  }
  static const JSON_object::Compact_members_* make_members(const JSON_object& object) {
    Maker maker(object.pairs_, object.pair_count_, true);
    JSON_object::Compact_members_* const members =
        maker.made_members(object.storage_, object.pairs_, object.pair_count_);
    maker.made_nested(object.storage_);
    maker.chunk->settle();
    JSON_object::Compact_members_* expected = nullptr;
    if (!object.made_.compare_exchange_strong(expected, members, std::memory_order_acq_rel, std::memory_order_acquire))
      return expected;  // another reader's, made at the same time
    maker.top = nullptr;
    return members;
  }

  // Drops handles made here, their piece and, with the last piece, the chunk.
  static void drop_handles(std::shared_ptr<JSON_value>* handles, std::uint32_t count) {
    Handle_chunk_* const chunk = *(reinterpret_cast<Handle_chunk_**>(handles) - 1);
    const Release_batch batch(chunk);
    for (std::uint32_t i = 0; i < count; ++i) handles[i].~shared_ptr();
    chunk->deallocate(reinterpret_cast<Handle_chunk_**>(handles) - 1, handles_bytes(count), alignof(Handle_chunk_*));
  }
  static void drop_members(JSON_object::Compact_members_* members) {
    Handle_chunk_* const chunk = members->chunk;
    const Release_batch batch(chunk);
    using Member = JSON_object::Member;
    const std::uint32_t count = members->count;
    for (std::uint32_t i = 0; i < count; ++i) members->members()[i].~Member();
    chunk->deallocate(members, JSON_object::Compact_members_::bytes_for(count), alignof(JSON_object::Compact_members_));
  }

  // The allocator of the values' shared control blocks.
  template <typename T>
  struct Allocator {
    using value_type = T;
    explicit Allocator(Handle_chunk_* c) : chunk(c) {}
    template <typename U>
    Allocator(const Allocator<U>& other) : chunk(other.chunk) {}  // NOLINT: rebinding converts
    T* allocate(std::size_t n) { return static_cast<T*>(chunk->allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, std::size_t n) { chunk->deallocate(p, n * sizeof(T), alignof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>& other) const {
      return chunk == other.chunk;
    }
    template <typename U>
    bool operator!=(const Allocator<U>& other) const {
      return chunk != other.chunk;
    }
    Handle_chunk_* chunk;
  };

 private:
  // The values a chunk makes for containers nested in the one asked for.
  static constexpr std::size_t nested_values_ = 512;

  // While one is open, the pieces of its chunk given back on its thread are
  // counted there and given back in one step when it closes: dropping a
  // container's handles drops most of the chunk's pieces.
  class Release_batch {
   public:
    explicit Release_batch(Handle_chunk_* chunk) : saved_(batch_) { batch_ = {chunk, 0}; }
    ~Release_batch() {
      const Batch_ mine = batch_;
      batch_ = saved_;
      if (mine.count != 0) mine.chunk->release(mine.count);
    }
    Release_batch(const Release_batch&) = delete;
    Release_batch& operator=(const Release_batch&) = delete;

   private:
    friend class Handle_chunk_;
    struct Batch_ {
      Handle_chunk_* chunk;
      std::size_t count;
    };
    static thread_local Batch_ batch_;
    const Batch_ saved_;
  };

  // The numbers, booleans and nulls among the contents of one container,
  // made side by side in one piece: their handles share the count of one
  // owner of that piece instead of a shared block each, so that making and
  // dropping them costs no allocation and no virtual call each.
  class Scalar_values {
   public:
    Scalar_values(Handle_chunk_* chunk, std::uint32_t count)
        : chunk_(chunk),
          count_(count),
          cells_(static_cast<char*>(chunk->allocate(count * cell_bytes_, alignof(JSON_number)))) {}
    Scalar_values(const Scalar_values&) = delete;
    Scalar_values& operator=(const Scalar_values&) = delete;
    // The values' destructors do nothing: their storage is given back.
    ~Scalar_values() { chunk_->deallocate(cells_, count_ * cell_bytes_, alignof(JSON_number)); }
    // The value of the next cell, equal to the compact one.
    JSON_value* make(const Slot_& slot) {
      void* const cell = cells_ + cell_bytes_ * made_++;
      switch (slot.kind) {
        case value_bool:
          return new (cell) JSON_bool(slot.boolean);
        case value_int32:
          return new (cell) JSON_number(static_cast<int>(slot.integer));
        case value_int64:
          return new (cell) JSON_number(slot.integer);
        case value_double:
          return new (cell) JSON_number(slot.real);
        default:
          return new (cell) JSON_null();
      }
    }
    static bool takes(const Slot_& slot) {
      return slot.kind != value_object && slot.kind != value_array && slot.kind != value_string;
    }
    static constexpr std::size_t cell_bytes_ = std::max({sizeof(JSON_number), sizeof(JSON_bool), sizeof(JSON_null)});

   private:
    Handle_chunk_* const chunk_;
    const std::uint32_t count_;
    std::uint32_t made_ = 0;
    char* const cells_;
  };
  // The scalars of count slots (every stride-th from slots on), their owner
  // made at the first one.
  class Scalars {
   public:
    Scalars(Handle_chunk_* chunk, const Slot_* slots, std::uint32_t count, std::uint32_t stride)
        : chunk_(chunk), slots_(slots), count_(count), stride_(stride) {}
    bool takes(const Slot_& slot) const { return Scalar_values::takes(slot); }
    std::shared_ptr<JSON_value> make(const Slot_& slot) {
      if (!owner_) {
        std::uint32_t scalars = 0;
        for (std::uint32_t i = 0; i < count_; ++i) scalars += Scalar_values::takes(slots_[stride_ * i]) ? 1 : 0;
        owner_ = std::allocate_shared<Scalar_values>(Allocator<Scalar_values>(chunk_), chunk_, scalars);
      }
      return std::shared_ptr<JSON_value>(owner_, owner_->make(slot));
    }

   private:
    Handle_chunk_* const chunk_;
    const Slot_* const slots_;
    const std::uint32_t count_;
    const std::uint32_t stride_;
    std::shared_ptr<Scalar_values> owner_;
  };

  // Makes the contents of one compact container and of the containers
  // nested in it that the budget holds, and drops what is not published.
  struct Maker {
    Handle_chunk_* chunk = nullptr;
    // The contents asked for until they are published: the handles (or the
    // members) and their count.
    void* top = nullptr;
    std::uint32_t top_count = 0;
    bool top_object;
    // The containers made for the contents, in the order made; the first
    // nested_count of them get their contents here.
    std::vector<JSON_value*> nested;
    std::size_t nested_count = 0;

    Maker(const Slot_* slots, std::uint32_t count, bool object) : top_object(object) {
      // Planned as made below: breadth first, while the values fit.
      std::size_t bytes = contents_bytes(slots, count, object);
      std::vector<const Slot_*> queue;
      add_containers(slots, count, object, queue);
      for (std::size_t values = 0; nested_count < queue.size(); ++nested_count) {
        const Slot_& next = *queue[nested_count];
        if (values + next.count > nested_values_) break;
        values += next.count;
        bytes += contents_bytes(next.slots, next.count, next.kind == value_object);
        add_containers(next.slots, next.count, next.kind == value_object, queue);
      }
      chunk = new (::operator new(header_bytes() + bytes)) Handle_chunk_(bytes);
    }
    Maker(const Maker&) = delete;
    Maker& operator=(const Maker&) = delete;
    ~Maker() {
      chunk->settle();
      if (top != nullptr) {
        if (top_object) {
          drop_members(static_cast<JSON_object::Compact_members_*>(top));
        } else {
          drop_handles(static_cast<std::shared_ptr<JSON_value>*>(top), top_count);
        }
      }
      chunk->release(1);  // the maker's count
    }

    std::shared_ptr<JSON_value>* made_handles(JSON_arena* storage, const Slot_* slots, std::uint32_t count) {
      void* const piece = chunk->allocate(handles_bytes(count), alignof(Handle_chunk_*));
      *static_cast<Handle_chunk_**>(piece) = chunk;
      auto* const handles = reinterpret_cast<std::shared_ptr<JSON_value>*>(static_cast<Handle_chunk_**>(piece) + 1);
      for (std::uint32_t i = 0; i < count; ++i) new (handles + i) std::shared_ptr<JSON_value>();
      if (top == nullptr) top = handles, top_count = count;
      Scalars scalars(chunk, slots, count, 1);
      for (std::uint32_t i = 0; i < count; ++i) {
        handles[i] = scalars.takes(slots[i]) ? scalars.make(slots[i]) : make_handle_(slots[i], storage, chunk);
        if (slots[i].kind == value_object || slots[i].kind == value_array) nested.push_back(handles[i].get());
      }
      return handles;
    }
    JSON_object::Compact_members_* made_members(JSON_arena* storage, const Slot_* pairs, std::uint32_t count) {
      using Compact_members = JSON_object::Compact_members_;
      using Member = JSON_object::Member;
      auto* const members = static_cast<Compact_members*>(
          chunk->allocate(Compact_members::bytes_for(count), alignof(Compact_members)));
      members->chunk = chunk;
      members->count = 0;  // counts the members made, for a drop half way
      members->table_size = Compact_members::table_size_for(count);
      if (top == nullptr) top = members;
      Scalars scalars(chunk, pairs + 1, count, 2);
      for (std::uint32_t i = 0; i < count; ++i) {
        const Slot_* const pair = pairs + 2 * i;
        Member* const member = new (members->members() + i)
            Member(std::piecewise_construct, std::forward_as_tuple(pair->text()),
                   std::forward_as_tuple(scalars.takes(pair[1]) ? scalars.make(pair[1])
                                                                : make_handle_(pair[1], storage, chunk)));
        ++members->count;
        if (pair[1].kind == value_object || pair[1].kind == value_array) nested.push_back(member->second.get());
      }
      if (members->table_size != 0) members->index();
      return members;
    }
    // The contents of the first nested_count containers made, which nobody
    // else sees yet.
    void made_nested(JSON_arena* storage) {
      for (std::size_t k = 0; k < nested_count; ++k) {
        JSON_value* const container = nested[k];
        if (container->type_ == value_object) {
          auto& object = static_cast<JSON_object&>(*container);
          if (object.pair_count_ == 0) continue;
          object.made_.store(made_members(storage, object.pairs_, object.pair_count_), std::memory_order_relaxed);
        } else {
          auto& array = static_cast<JSON_array&>(*container);
          if (array.slot_count_ == 0) continue;
          array.handles_.store(made_handles(storage, array.slots_, array.slot_count_), std::memory_order_relaxed);
        }
      }
    }
  };

  static std::size_t handles_bytes(std::uint32_t count) {
    return sizeof(Handle_chunk_*) + count * sizeof(std::shared_ptr<JSON_value>);
  }
  // About the bytes of a value of the slot's kind made here, its shared
  // control block included.
  static std::size_t value_bytes(const Slot_& slot) {
    constexpr std::size_t block = 4 * sizeof(void*);
    switch (slot.kind) {
      case value_object:
        return sizeof(JSON_object) + block;
      case value_array:
        return sizeof(JSON_array) + block;
      case value_string:
        return sizeof(JSON_string) + block;
      default:
        return Scalar_values::cell_bytes_;
    }
  }
  static std::size_t contents_bytes(const Slot_* slots, std::uint32_t count, bool object) {
    // The owner of the scalars, as though every container had some.
    std::size_t bytes = sizeof(Scalar_values) + 4 * sizeof(void*) + alignof(JSON_number);
    bytes += object ? JSON_object::Compact_members_::bytes_for(count) : handles_bytes(count);
    for (std::uint32_t i = 0; i < count; ++i) bytes += value_bytes(object ? slots[2 * i + 1] : slots[i]);
    return bytes;
  }
  // Adds the containers among the elements (member values) to queue.
  static void add_containers(const Slot_* slots, std::uint32_t count, bool object, std::vector<const Slot_*>& queue) {
    for (std::uint32_t i = 0; i < count; ++i) {
      const Slot_& value = object ? slots[2 * i + 1] : slots[i];
      if (value.kind == value_object || value.kind == value_array) queue.push_back(&value);
    }
  }

  static constexpr std::size_t header_bytes() {
    return (sizeof(Handle_chunk_) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  }
  explicit Handle_chunk_(std::size_t bytes)
      : next_(reinterpret_cast<char*>(this) + header_bytes()), end_(next_ + bytes) {}
  ~Handle_chunk_() override = default;

  // The pieces carved so far count from now on: called by the maker before
  // its contents are published or dropped.
  void settle() {
    if (carved_ == 0) return;  // once published, other threads read carved_
    references_.fetch_add(carved_, std::memory_order_relaxed);
    carved_ = 0;
  }
  void release(std::size_t count) {
    if (references_.fetch_sub(count, std::memory_order_acq_rel) != count) return;
    this->~Handle_chunk_();
    ::operator delete(static_cast<void*>(this));
  }

  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    const auto at = reinterpret_cast<std::uintptr_t>(next_);
    const std::uintptr_t aligned = (at + (alignment - 1)) & ~std::uintptr_t(alignment - 1);
    // A piece from the heap counts as well: it is given back through the chunk.
    ++carved_;
    if (alignment <= alignof(std::max_align_t) && aligned + bytes <= reinterpret_cast<std::uintptr_t>(end_)) {
      next_ = reinterpret_cast<char*>(aligned + bytes);
      return reinterpret_cast<void*>(aligned);
    }
    try {
      return ::operator new(bytes, std::align_val_t(alignment));
    } catch (...) {
      --carved_;
      throw;
    }
  }
  void do_deallocate(void* p, std::size_t, std::size_t alignment) override {
    const char* const c = static_cast<const char*>(p);
    if (std::less<const char*>()(c, reinterpret_cast<const char*>(this)) || !std::less<const char*>()(c, end_))
      ::operator delete(p, std::align_val_t(alignment));
    // A piece given back while its maker carves (an old bucket array) was
    // never settled; a piece given back afterwards was, and carved_ stays 0
    // once the contents are published.
    if (carved_ != 0) {
      --carved_;
    } else if (Release_batch::batch_.chunk == this) {
      ++Release_batch::batch_.count;
    } else {
      release(1);
    }
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::atomic<std::size_t> references_{1};  // the maker's, and one per piece (carved or not) settled
  // Carving state, the maker's thread only.
  std::size_t carved_ = 0;  // pieces carved since the last settle
  char* next_;
  char* const end_;
};

thread_local JSON_value::Handle_chunk_::Release_batch::Batch_ JSON_value::Handle_chunk_::Release_batch::batch_{nullptr,
                                                                                                               0};

namespace {

template <typename T, typename... Arguments>
std::shared_ptr<JSON_value> make_in(JSON_value::Handle_chunk_* chunk, Arguments&&... arguments) {
  return std::allocate_shared<T>(JSON_value::Handle_chunk_::Allocator<T>(chunk), std::forward<Arguments>(arguments)...);
}

}  // namespace

std::shared_ptr<JSON_value> JSON_value::make_handle_(const Slot_& slot, JSON_arena* storage, Handle_chunk_* chunk) {
  switch (slot.kind) {
    case value_object:
      return make_in<JSON_object>(chunk, Compact_key_{storage, slot.slots, slot.count});
    case value_array:
      return make_in<JSON_array>(chunk, Compact_key_{storage, slot.slots, slot.count});
    case value_string:
      return make_in<JSON_string>(chunk, std::string(slot.text()));
    case value_bool:
      return make_in<JSON_bool>(chunk, slot.boolean);
    case value_int32:
      return make_in<JSON_number>(chunk, static_cast<int>(slot.integer));
    case value_int64:
      return make_in<JSON_number>(chunk, slot.integer);
    case value_double:
      return make_in<JSON_number>(chunk, slot.real);
    default:
      return make_in<JSON_null>(chunk);
  }
}

namespace {

bool is_container_kind(std::uint8_t kind) { return kind == JSON_value::value_object || kind == JSON_value::value_array; }

// Moves value to pending when it is a container held only there.
void take_if_alone(std::shared_ptr<JSON_value>& value, std::vector<std::shared_ptr<JSON_value>>& pending) {
  if (!value || value.use_count() != 1) return;
  const JSON_value::Value_type type = value->get_value_type();
  if (type == JSON_value::value_object || type == JSON_value::value_array) pending.push_back(std::move(value));
}

}  // namespace

void JSON_value::take_containers_(JSON_array& array, std::vector<std::shared_ptr<JSON_value>>& pending) {
  for (auto& element : array.elements_) take_if_alone(element, pending);
  if (array.storage_ == nullptr) return;
  std::shared_ptr<JSON_value>* const handles = array.handles_.exchange(nullptr, std::memory_order_acquire);
  if (handles != nullptr) {
    // Last first, so that the first is released first, as they were made.
    // Which are containers the slots tell without touching the values.
    for (std::uint32_t i = array.slot_count_; i-- > 0;) {
      if (is_container_kind(array.slots_[i].kind)) take_if_alone(handles[i], pending);
    }
    Handle_chunk_::drop_handles(handles, array.slot_count_);
  }
  JSON_arena* const storage = array.storage_;
  array.storage_ = nullptr;
  array.slots_ = nullptr;
  array.slot_count_ = 0;
  storage->release();
}

void JSON_value::take_containers_(JSON_object& object, std::vector<std::shared_ptr<JSON_value>>& pending) {
  for (auto& member : object.members_) take_if_alone(member.second, pending);
  if (object.storage_ == nullptr) return;
  JSON_object::Compact_members_* const made = object.made_.exchange(nullptr, std::memory_order_acquire);
  if (made != nullptr) {
    for (std::uint32_t i = made->count; i-- > 0;) {
      if (is_container_kind(object.pairs_[2 * i + 1].kind)) take_if_alone(made->members()[i].second, pending);
    }
    Handle_chunk_::drop_members(made);
  }
  JSON_arena* const storage = object.storage_;
  object.storage_ = nullptr;
  object.pairs_ = nullptr;
  object.pair_count_ = 0;
  storage->release();
}

template <typename Container>
void JSON_value::release_contents_(Container& container) {
  const JSON_arena::Release_batch batch;
  std::vector<std::shared_ptr<JSON_value>> containers;
  take_containers_(container, containers);
  release_tree_(containers);
  if constexpr (std::is_same_v<Container, JSON_array>) {
    container.elements_.clear();  // within the batch
  } else {
    container.members_.clear();
  }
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
      take_containers_(static_cast<JSON_object&>(*value), pending);
    }
  }
}

void JSON_value::construct_string_(const JSON_value& root, int precision, std::string& out) {
  out.clear();
  out.reserve(100);
  // One frame per open container: where its members or elements stand. An
  // object's members are visited in its map, or in order among compact
  // pairs or the members made for them; an array's elements are handles, or
  // compact slots.
  struct Frame {
    const JSON_object::Members* members;
    JSON_object::Members::const_iterator member;
    const Slot_* pairs;
    const JSON_object::Member* made;
    const std::shared_ptr<JSON_value>* handles;
    const Slot_* slots;
    size_t size;
    size_t index;
    bool object;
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
  auto open_pairs = [&](const Slot_* pairs, std::uint32_t count) {
    out.push_back('{');
    open.push_back({nullptr, {}, pairs, nullptr, nullptr, nullptr, count, 0, true});
  };
  auto open_slots = [&](const Slot_* slots, size_t size) {
    out.push_back('[');
    open.push_back({nullptr, {}, nullptr, nullptr, nullptr, slots, size, 0, false});
  };
  auto open_handles = [&](const std::shared_ptr<JSON_value>* handles, size_t size) {
    out.push_back('[');
    open.push_back({nullptr, {}, nullptr, nullptr, handles, nullptr, size, 0, false});
  };
  // May push a frame: frames are not used after these.
  auto write_value = [&](const JSON_value* value) {
    if (value == nullptr) {
      out += "null";
      return;
    }
    switch (value->get_value_type()) {
      case value_object: {
        const auto* object = static_cast<const JSON_object*>(value);
        const JSON_object::Compact_members_* const made = object->made_.load(std::memory_order_acquire);
        if (object->storage_ == nullptr) {
          const JSON_object::Members* const members = &object->members_;
          out.push_back('{');
          open.push_back({members, members->begin(), nullptr, nullptr, nullptr, nullptr, members->size(), 0, true});
        } else if (made == nullptr) {
          open_pairs(object->pairs_, object->pair_count_);
        } else {
          out.push_back('{');
          open.push_back({nullptr, {}, nullptr, made->members(), nullptr, nullptr, made->count, 0, true});
        }
        break;
      }
      case value_array: {
        const auto* array = static_cast<const JSON_array*>(value);
        const std::shared_ptr<JSON_value>* const handles = array->handles_.load(std::memory_order_acquire);
        if (array->storage_ != nullptr && handles == nullptr) {
          open_slots(array->slots_, array->slot_count_);
        } else {
          open_handles(array->storage_ != nullptr ? handles : array->elements_.data(), array->size());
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
  auto write_slot = [&](const Slot_& slot) {
    switch (slot.kind) {
      case value_object:
        open_pairs(slot.slots, slot.count);
        break;
      case value_array:
        open_slots(slot.slots, slot.count);
        break;
      case value_string:
        append_quoted(slot.text(), out);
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
    if (frame.index == frame.size) {
      out.push_back(frame.object ? '}' : ']');
      open.pop_back();
      continue;
    }
    if (frame.index++ != 0) out.push_back(',');
    if (frame.members != nullptr) {
      append_quote(frame.member->first, out);
      out.push_back(':');
      const JSON_value* const child = frame.member->second.get();
      ++frame.member;
      write_value(child);
    } else if (frame.made != nullptr) {
      const JSON_object::Member& member = frame.made[frame.index - 1];
      append_quote(member.first, out);
      out.push_back(':');
      write_value(member.second.get());
    } else if (frame.pairs != nullptr) {
      const Slot_* const pair = frame.pairs + 2 * (frame.index - 1);
      append_quoted(pair->text(), out);
      out.push_back(':');
      write_slot(pair[1]);
    } else if (frame.slots != nullptr) {
      write_slot(frame.slots[frame.index - 1]);
    } else {
      write_value(frame.handles[frame.index - 1].get());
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
    : JSON_value(value_array), storage_(key.storage), slots_(key.slots), slot_count_(key.count) {
  storage_->retain();
}

JSON_array::JSON_array(const JSON_array& other) : JSON_value(other), elements_(other.copy_elements_()) {}

JSON_array& JSON_array::operator=(const JSON_array& other) {
  if (this == &other) return *this;
  Elements_ copied = other.copy_elements_();
  release_contents_(*this);
  elements_ = std::move(copied);
  return *this;
}

JSON_array::~JSON_array() { release_contents_(*this); }

const std::shared_ptr<JSON_value>* JSON_array::make_handles_() const { return Handle_chunk_::make_handles(*this); }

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
  if (index >= size()) throw_JSON_object_exception(Value_error::index_out_of_range);
  return element_(index);
}

int JSON_array::get_int32(unsigned index) const {
  if (index >= size()) throw_JSON_object_exception(Value_error::index_out_of_range);
  const Slot_* const slot = unmade_slot_(index);
  return slot != nullptr ? read_int32(*slot) : read_int32(*element_(index));
}
long long JSON_array::get_int64(unsigned index) const {
  if (index >= size()) throw_JSON_object_exception(Value_error::index_out_of_range);
  const Slot_* const slot = unmade_slot_(index);
  return slot != nullptr ? read_int64(*slot) : read_int64(*element_(index));
}
double JSON_array::get_double(unsigned index) const {
  if (index >= size()) throw_JSON_object_exception(Value_error::index_out_of_range);
  const Slot_* const slot = unmade_slot_(index);
  return slot != nullptr ? read_double(*slot) : read_double(*element_(index));
}
const std::string& JSON_array::get_string(unsigned index) const {
  // A compact string has no std::string to give out: its handle holds one.
  const Slot_* const slot = index < size() ? unmade_slot_(index) : nullptr;
  if (slot != nullptr && slot->kind != value_string) throw_JSON_object_exception(Value_error::expecting_value_string);
  return read_string(*get_JSON_value(index));
}
bool JSON_array::get_bool(unsigned index) const {
  if (index >= size()) throw_JSON_object_exception(Value_error::index_out_of_range);
  const Slot_* const slot = unmade_slot_(index);
  return slot != nullptr ? read_bool(*slot) : read_bool(*element_(index));
}

std::shared_ptr<JSON_object> JSON_array::get_JSON_object(unsigned index) const {
  return read_container<JSON_object>(get_JSON_value(index), value_object, Value_error::expecting_value_object);
}

std::shared_ptr<JSON_array> JSON_array::get_JSON_array(unsigned index) const {
  return read_container<JSON_array>(get_JSON_value(index), value_array, Value_error::expecting_value_array);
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
  if (index >= size()) throw_JSON_object_exception(Value_error::index_out_of_range);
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
  if (!started_) throw_JSON_object_exception(Value_error::iterator_not_started);
  if (index_ >= array_->size()) throw_JSON_object_exception(Value_error::iterator_finished);
  return array_->element_(index_);
}

bool JSON_array::Iterator::is_first() const {
  if (!started_) throw_JSON_object_exception(Value_error::iterator_not_started);
  return index_ == 0 && array_->size() != 0;
}

bool JSON_array::Iterator::is_last() const {
  if (!started_) throw_JSON_object_exception(Value_error::iterator_not_started);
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

JSON_object::JSON_object(Compact_key_ key)
    : JSON_value(value_object), storage_(key.storage), pairs_(key.slots), pair_count_(key.count) {
  storage_->retain();
}

JSON_object::JSON_object(const JSON_object& other) : JSON_value(other), members_(other.copy_members_()) {}

JSON_object& JSON_object::operator=(const JSON_object& other) {
  if (this == &other) return *this;
  Members copied(other.copy_members_());
  release_contents_(*this);
  members_ = std::move(copied);
  return *this;
}

JSON_object::~JSON_object() { release_contents_(*this); }

const JSON_object::Compact_members_* JSON_object::make_members_() const {
  return Handle_chunk_::make_members(*this);
}

const std::shared_ptr<JSON_value>* JSON_object::find_(const std::string& key) const {
  if (storage_ == nullptr) {
    const auto member = members_.find(key);
    return member != members_.end() ? &member->second : nullptr;
  }
  const Compact_members_* const made = compact_members_();
  return made != nullptr ? made->find(key) : nullptr;
}

JSON_object::Members JSON_object::copy_members_() const {
  if (storage_ == nullptr) return Members(members_);
  Members copied;
  const Compact_members_* const made = compact_members_();
  if (made == nullptr) return copied;
  // In the document's order, as the setters would fill it.
  for (std::uint32_t i = 0; i < made->count; ++i) copied.insert(made->members()[i]);
  return copied;
}

void JSON_object::own_members_() {
  if (storage_ == nullptr) return;
  Members own(copy_members_());
  std::vector<std::shared_ptr<JSON_value>> none;  // own holds every container too
  take_containers_(*this, none);
  members_ = std::move(own);
}

const std::shared_ptr<JSON_value>& JSON_object::get_JSON_value(const std::string& key) const {
  const std::shared_ptr<JSON_value>* const value = find_(key);
  if (value == nullptr) throw_JSON_object_exception(Value_error::key_not_found);
  return *value;
}

int JSON_object::get_int32(const std::string& key) const { return read_int32(*get_JSON_value(key)); }
long long JSON_object::get_int64(const std::string& key) const { return read_int64(*get_JSON_value(key)); }
double JSON_object::get_double(const std::string& key) const { return read_double(*get_JSON_value(key)); }
const std::string& JSON_object::get_string(const std::string& key) const { return read_string(*get_JSON_value(key)); }
bool JSON_object::get_bool(const std::string& key) const { return read_bool(*get_JSON_value(key)); }

std::shared_ptr<JSON_object> JSON_object::get_JSON_object(const std::string& key) const {
  return read_container<JSON_object>(get_JSON_value(key), value_object, Value_error::expecting_value_object);
}

std::shared_ptr<JSON_array> JSON_object::get_JSON_array(const std::string& key) const {
  return read_container<JSON_array>(get_JSON_value(key), value_array, Value_error::expecting_value_array);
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
  own_members_();
  const auto member = members_.find(key);
  if (member == members_.end()) return nullptr;
  std::shared_ptr<JSON_value> removed = std::move(member->second);
  members_.erase(member);
  return removed;
}

void JSON_object::to_JSON_string(std::string& out) const { construct_string_(*this, default_precision, out); }
void JSON_object::to_JSON_string(int precision, std::string& out) const { construct_string_(*this, precision, out); }

bool JSON_object::Iterator::next() {
  const JSON_object& object = *object_;
  if (!started_) {
    started_ = true;
    index_ = 0;
    if (object.storage_ == nullptr) current_ = object.members_.begin();
  } else if (member_ != nullptr) {
    ++index_;
    if (object.storage_ == nullptr) ++current_;
  } else {
    return false;
  }
  if (object.storage_ == nullptr) {
    member_ = current_ != object.members_.end() ? &*current_ : nullptr;
  } else {
    member_ = index_ < object.pair_count_ ? object.compact_members_()->members() + index_ : nullptr;
  }
  return member_ != nullptr;
}

void JSON_object::Iterator::check_current_() const {
  if (!started_) throw_JSON_object_exception(Value_error::iterator_not_started);
  if (member_ == nullptr) throw_JSON_object_exception(Value_error::iterator_finished);
}

const std::shared_ptr<JSON_value>& JSON_object::Iterator::get_current_value() const {
  check_current_();
  return member_->second;
}

const std::string& JSON_object::Iterator::get_current_key() const {
  check_current_();
  return member_->first;
}

bool JSON_object::Iterator::is_first() const {
  if (!started_) throw_JSON_object_exception(Value_error::iterator_not_started);
  return member_ != nullptr && index_ == 0;
}

bool JSON_object::Iterator::is_last() const {
  if (!started_) throw_JSON_object_exception(Value_error::iterator_not_started);
  return member_ == nullptr;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
