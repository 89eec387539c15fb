/*
 * Opens a geocoding container and turns its items into dictionaries, relationships, geometry
 * storages and bounds. Initialization reads the field list first, because items name their fields
 * by position in it, then loads the items in container order, choosing a loader by extension and
 * registering what it returns with the memory manager. Loaders only collect into the member lists;
 * once all items are in, word and stan dictionaries are tied to the l1 dictionary of their field,
 * and relationships are told how many ids their lists may refer to. The getters and the preloading
 * afterwards work on those lists.
 */
#include "geocoding/store/data_manager.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "geocoding/store/bit_stream.h"
#include "geocoding/store/compound_file_input_stream.h"
#include "geocoding/store/dictionary.h"
#include "geocoding/store/dictionary_impl.h"
#include "geocoding/store/dictionary_l2.h"
#include "geocoding/store/dictionary_tree.h"
#include "geocoding/store/geometry_storage.h"
#include "geocoding/store/memory_manager.h"
#include "geocoding/store/relationship_impl.h"
#include "geocoding/store/relationship_reverse.h"
#include "geocoding/store/stream_factory.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/core/vertex_description.h"
#include "geometry/model/envelope.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

const char* const already_initialized_text = "Data manager is already initialized";
const char* const no_memory_manager_text = "Memory manager is not set";
const char* const count_mismatch_text =
    "Internal relationships number does not match number of internal dictionaries";
const char* const no_relationship_text = "Internal dictionary does not have matching internal relationship";
const char* const no_l1_text = "Internal dictionary/relationship does not match any L1 dictionary";
const char* const unknown_type_text = "Internal dictionary type is unknown";
const char* const invalid_dictionary_type_text = "Invalid dictionary type";
const char* const invalid_relationship_type_text = "Invalid relationship type";

// The name's extension from its last "." on, upper-cased; empty without one.
std::string extension_(const std::string& name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::string();
  std::string extension = name.substr(dot);
  // Goes through unsigned char because toupper is undefined for negative values, which a plain
  // char above 127 can have.
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension;
}

// The container's entries that are not folders, in container order.
std::vector<std::string> files_(Stream_factory& storage) {
  // The names are gathered completely before a caller opens an item, so the storage's own
  // enumeration position is not in use while items are read.
  std::vector<std::string> names;
  bool folder = false;
  long long size = 0;
  std::string name;
  for (bool more = storage.get_first(&folder, &size, &name); more; more = storage.get_next(&folder, &size, &name))
    if (!folder) names.push_back(name);
  return names;
}

std::shared_ptr<Bit_stream> open_bits_(Stream_factory& storage, const std::string& name) {
  std::shared_ptr<Input_stream> stream = storage.open_file(name);
  if (stream == nullptr) throw Geocode_exception(Geocode_error::cannot_open);
  // Only an entry of a compound file tells its size here; a stream of another type is given the
  // length -1.
  auto entry = std::dynamic_pointer_cast<Compound_file_input_stream>(stream);
  return std::make_shared<Bit_stream>(stream, entry != nullptr ? entry->get_size() : -1);
}

// Runs `read`, which reads the container's item `name`: its failures say
// which item.
template <class Read>
void in_item_(const std::string& name, Read&& read) {
  try {
    read();
  } catch (Geocode_exception& e) {
    // Changes the exception in flight, which the bare throw then passes on with its type and code
    // intact. The item is put in front of an existing detail, separated by ": ". Exceptions of
    // other types go through untouched.
    e.detail = "item " + quoted_name(name) + (e.detail.empty() ? std::string() : ": " + e.detail);
    throw;
  }
}

Value_type value_type_(const std::string& name) {
  static const std::pair<const char*, Value_type> names[] = {
      {"string", Value_type::string},   {"Int", Value_type::integer},   {"float", Value_type::real},
      {"dateTime", Value_type::date},   {"oid", Value_type::object_id}, {"uuid", Value_type::global_id},
      {"geometry", Value_type::geometry}};
  // The comparison is exact and case-sensitive: "Int" is an integer field, while "int" matches
  // nothing and yields none.
  for (const auto& entry : names)
    if (name == entry.first) return entry.second;
  return Value_type::none;
}

}  // namespace

Data_manager_impl::Data_manager_impl() = default;
Data_manager_impl::~Data_manager_impl() = default;

void Data_manager_impl::initialize(Parameters& parameters) {
  if (initialized_) throw std::invalid_argument(already_initialized_text);
  // Checked up front because load_item uses the manager without a test of its own.
  if (parameters.memory_manager == nullptr) throw std::invalid_argument(no_memory_manager_text);
  parameters_ = parameters;
  storage_ = Stream_factory::open_stream_factory(parameters_.path);
  if (storage_ == nullptr || !storage_->is_open()) throw Geocode_exception(Geocode_error::cannot_open);
  // Must come before any item is loaded or the skip set is formed: both pass field_ids_ on to
  // translate field positions.
  load_fields_info(*storage_, parameters_.field_indexes, field_ids_, field_types_);
  if (field_ids_.empty()) throw Geocode_exception::damaged("no fields item (\".FLD\") or one of no fields");
  std::vector<std::string> skip;
  if (parameters_.skip_redundant_internal_items) skip = skip_set_();
  for (const std::string& name : files_(*storage_))
    if (std::find(skip.begin(), skip.end(), name) == skip.end()) in_item_(name, [&] { load_item(name); });
  // Waits until all items are loaded, since a dictionary may come before or after its relationship
  // in the container.
  tie_internal_items_();
  bound_linked_ids_();
  initialized_ = true;
}

void Data_manager_impl::load_fields_info(Stream_factory& storage,
                                         const std::unordered_map<std::string, unsigned>& field_indexes,
                                         std::vector<unsigned>& field_ids,
                                         std::unordered_map<unsigned, Value_type>& field_types) {
  // An empty list is also how the caller learns that there is no field item. field_types is not
  // cleared; entries are added or overwritten.
  field_ids.clear();
  std::vector<std::string> names = files_(storage);
  // The first such item in container order is used; further ones are not read.
  auto fields = std::find_if(names.begin(), names.end(), [](const std::string& n) { return extension_(n) == ".FLD"; });
  if (fields == names.end()) return;
  in_item_(*fields, [&] {
    std::shared_ptr<Bit_stream> stream = open_bits_(storage, *fields);
    // Two 32-bit words lead the item: the first is read past, the second is the number of fields.
    stream->require_bits(64);
    stream->read_uint32();
    std::uint32_t count = stream->read_uint32();
    // Each entry holds at least its two lengths.
    stream->require_bits(64ll * count);
    // Comes after the size check on the count, so that the allocation is not made from an
    // unchecked number. Three entries demand 192 bits, and the 64ll factor keeps that product from
    // wrapping at 32 bits.
    field_ids.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
      stream->require_bits(32);
      std::string name = read_unit_text(*stream);
      stream->require_bits(32);
      std::string type = read_unit_text(*stream);
      const char* blanks = " \t\r\n\v\f";
      std::size_t first = name.find_first_not_of(blanks);
      // A name of blanks only becomes empty, because find_first_not_of then finds no position to
      // cut from. The type text is not trimmed.
      name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(blanks) - first + 1);
      // Matches without regard to case. Should two keys of the map differ only in case, its
      // iteration order decides which one is found.
      auto match = std::find_if(field_indexes.begin(), field_indexes.end(),
                                [&](const auto& entry) { return gc_stricmp(entry.first, name) == 0; });
      if (match == field_indexes.end())
        throw Geocode_exception::with_detail(Geocode_error::invalid_configuration,
                                             "a field " + quoted_name(name) + " that the definition does not map");
      // Translates the position in the container to the definition's index: if the third entry is
      // mapped to 7, field_ids[2] is 7, and an item that names field 2 belongs to field 7. The
      // types are keyed by the definition's index instead.
      field_ids[k] = match->second;
      field_types[match->second] = value_type_(type);
    }
  });
}

std::vector<std::string> Data_manager_impl::skip_set_() {
  std::vector<std::pair<std::string, std::vector<unsigned>>> kept;
  for (const std::string& name : files_(*storage_)) {
    std::string extension = extension_(name);
    // Only these two kinds can be found redundant; items of other kinds are loaded even when the
    // option is on.
    if (extension != ".REL" && extension != ".L2D") continue;
    std::vector<unsigned> fields;
    in_item_(name, [&] {
      std::shared_ptr<Bit_stream> stream = open_bits_(*storage_, name);
      if (extension == ".REL") {
        Relationship_impl::get_fields(stream, field_ids_, fields);
      } else {
        Dictionary_l2_impl::get_fields(stream, field_ids_, fields);
      }
    });
    // std::includes requires sorted ranges, and sorting also makes the inequality test below
    // ignore the order in which an item lists its fields.
    std::sort(fields.begin(), fields.end());
    // An empty set is contained in every other one, so an item without fields would be skipped if
    // it were kept here.
    if (!fields.empty()) kept.emplace_back(name, std::move(fields));
  }
  std::vector<std::string> skip;
  for (const auto& x : kept) {
    for (const auto& y : kept) {
      // Finds items whose fields are a proper subset of another's: {1, 2} is skipped when {1, 2,
      // 5} exists, while two items with the same {1, 2} both stay. In a chain such as {1}, {1, 2},
      // {1, 2, 3} only the largest remains, and it covers the others.
      if (y.second != x.second && std::includes(y.second.begin(), y.second.end(), x.second.begin(), x.second.end())) {
        skip.push_back(x.first);
        break;
      }
    }
  }
  return skip;
}

void Data_manager_impl::load_item(const std::string& name) {
  std::string extension = extension_(name);
  std::shared_ptr<Memory_consumer> consumer;
  // Only the kinds of items the manager knows are opened as bit streams;
  // the others are opened and left.
  std::shared_ptr<Bit_stream> stream = open_bits_(*storage_, name);
  // The extension decides both the loader and the type given to it. The field item comes through
  // here as well and matches no branch.
  if (extension == ".GGD") {
    consumer = load_dictionary(stream, Dictionary_type::l1);
  } else if (extension == ".GGW") {
    consumer = load_dictionary(stream, Dictionary_type::words);
  } else if (extension == ".STD") {
    consumer = load_dictionary(stream, Dictionary_type::stan);
  } else if (extension == ".REL") {
    consumer = load_relationship(stream, Dictionary_type::l1);
  } else if (extension == ".WDR") {
    consumer = load_relationship(stream, Dictionary_type::words);
  } else if (extension == ".STR") {
    consumer = load_relationship(stream, Dictionary_type::stan);
  } else if (extension == ".REV") {
    consumer = load_reverse_relationship(stream);
  } else if (extension == ".SHS") {
    consumer = load_geometry_storage(stream);
  } else if (extension == ".L2D") {
    consumer = load_dictionary_l2(stream);
  } else if (extension == ".BOUNDS") {
    // Bounds are plain values with no cache to manage, so `consumer` stays null and nothing is
    // registered.
    load_boundary_info(stream);
  }
  // The manager gets the same object that the loader put in a member list, under the item's name.
  if (consumer != nullptr) parameters_.memory_manager->add_memory_consumer(name, consumer);
}

std::shared_ptr<Memory_consumer> Data_manager_impl::load_dictionary(const std::shared_ptr<Bit_stream>& stream,
                                                                    Dictionary_type type) {
  if (type != Dictionary_type::l1 && type != Dictionary_type::words && type != Dictionary_type::stan)
    throw std::invalid_argument(invalid_dictionary_type_text);
  stream->require_bits(64);
  stream->read_uint32();
  // A position in the container's field list, not the definition's index; field_ids_ translates it
  // below, after the range check.
  std::uint32_t position = stream->read_uint32();
  if (position >= field_ids_.size())
    throw Geocode_exception::damaged("dictionary of field " + std::to_string(position) + " of " +
                                     std::to_string(field_ids_.size()));
  unsigned field = field_ids_[position];
  // A field beyond the end of the configured modes is searched plainly, so the list may be shorter
  // than the number of fields.
  Parameters::Search_mode mode =
      field < parameters_.search_modes.size() ? parameters_.search_modes[field] : Parameters::Search_mode::plain;
  auto tree = std::make_shared<Dictionary_tree>();
  tree->initialize(stream, !parameters_.managed_dictionaries);
  auto dictionary = std::make_shared<Dictionary_impl>();
  dictionary->initialize(tree, field, nullptr);
  if (mode == Parameters::Search_mode::digits_only) dictionary->set_digits_only(true);
  if (mode == Parameters::Search_mode::skip_leading_zeros) dictionary->set_skip_leading_zeros(true);
  // An l1 dictionary stands by itself. The others are noted with type and separator, because
  // tie_internal_items_ needs both to attach them later.
  if (type == Dictionary_type::l1) {
    l1_dictionaries_.push_back(dictionary);
  } else {
    Dictionary_info info;
    info.dictionary = dictionary;
    info.type = type;
    // A field without an entry, or with an empty one, gets a single space as separator. The
    // separator is filled in for stan dictionaries too, but tying uses it only for words.
    bool configured = field < parameters_.word_separators.size() && !parameters_.word_separators[field].empty();
    info.separator = configured ? parameters_.word_separators[field] : std::wstring(L" ");
    internal_dictionaries_.push_back(std::move(info));
  }
  return dictionary;
}

std::shared_ptr<Memory_consumer> Data_manager_impl::load_relationship(const std::shared_ptr<Bit_stream>& stream,
                                                                      Dictionary_type type) {
  if (type != Dictionary_type::l1 && type != Dictionary_type::words && type != Dictionary_type::stan)
    throw std::invalid_argument(invalid_relationship_type_text);
  auto relationship = std::make_shared<Relationship_impl>();
  relationship->initialize(stream, field_ids_);
  // The two lists must stay apart: bound_linked_ids_ limits the ids of the first by record count
  // and those of the second by the key count of an l1 dictionary.
  if (type == Dictionary_type::l1) {
    relationships_.push_back(relationship);
  } else {
    internal_relationships_.emplace_back(relationship, type);
  }
  return relationship;
}

std::shared_ptr<Memory_consumer> Data_manager_impl::load_reverse_relationship(const std::shared_ptr<Bit_stream>& stream) {
  auto reverse = std::make_shared<Relationship_reverse_impl>();
  reverse->initialize(stream, field_ids_);
  // Besides being kept for use, these supply the record counts from which bound_linked_ids_
  // derives its limit.
  reverse_relationships_.push_back(reverse);
  return reverse;
}

std::shared_ptr<Memory_consumer> Data_manager_impl::load_geometry_storage(const std::shared_ptr<Bit_stream>& stream) {
  auto storage = std::make_shared<Geometry_storage_impl>();
  storage->initialize(stream, field_ids_);
  // Order matters here: get_envelope answers from the first storage in this list.
  geometry_storages_.push_back(storage);
  return storage;
}

std::shared_ptr<Memory_consumer> Data_manager_impl::load_dictionary_l2(const std::shared_ptr<Bit_stream>& stream) {
  auto l2 = std::make_shared<Dictionary_l2_impl>();
  l2->initialize(stream, field_ids_, parameters_.l2_dictionary_option);
  l2_dictionaries_.push_back(l2);
  return l2;
}

void Data_manager_impl::load_boundary_info(const std::shared_ptr<Bit_stream>& stream) {
  // Two words that are read past and eight doubles: 64 + 512 = 576 bits, or 72 bytes.
  stream->require_bits(64 + 8 * 64);
  stream->read_uint32();
  stream->read_uint32();
  double v[8];
  for (double& value : v) value = stream->read_float64();
  auto bounds = std::make_shared<Geometry::Envelope>();
  // The doubles are stored as pairs, two per dimension, while set_coords is given the first
  // members of two pairs and then their second ones. That is why v[2] comes before v[1]; the two
  // interval calls take their pairs in stored order.
  bounds->set_coords(v[0], v[2], v[1], v[3]);
  bounds->set_interval(Geometry::Vertex_description::z, 0, v[4], v[5]);
  bounds->set_interval(Geometry::Vertex_description::m, 0, v[6], v[7]);
  // Assigned only after all values have been read. If the container has several such items, the
  // last one loaded stays.
  bounds_ = bounds;
}

void Data_manager_impl::tie_internal_items_() {
  // Every word or stan dictionary needs a relationship of its own kind, so differing totals fail
  // before any matching is tried.
  if (internal_dictionaries_.size() != internal_relationships_.size()) throw std::runtime_error(count_mismatch_text);
  for (const Dictionary_info& info : internal_dictionaries_) {
    unsigned field = info.dictionary->get_field_id();
    // A match needs both the same first field and the same type. A words dictionary of field 4,
    // for example, is not paired with the stan relationship of field 4.
    auto relationship = std::find_if(internal_relationships_.begin(), internal_relationships_.end(),
                                     [&](const auto& r) { return r.first->get_field(0) == field && r.second == info.type; });
    if (relationship == internal_relationships_.end()) throw std::runtime_error(no_relationship_text);
    // The first l1 dictionary loaded for the field is the one that receives the internal
    // dictionary.
    auto l1 = std::find_if(l1_dictionaries_.begin(), l1_dictionaries_.end(),
                           [&](const auto& d) { return d->get_field_id() == field; });
    if (l1 == l1_dictionaries_.end()) throw std::runtime_error(no_l1_text);
    if (info.type == Dictionary_type::words) {
      (*l1)->set_words_dictionary(info.dictionary, info.separator, relationship->first);
    } else if (info.type == Dictionary_type::stan) {
      (*l1)->set_stan_dictionary(info.dictionary, relationship->first);
    } else {
      // load_dictionary lets only words and stan into this list, so this is reached only if a new
      // type is added there without a branch here.
      throw std::runtime_error(unknown_type_text);
    }
  }
}

void Data_manager_impl::bound_linked_ids_() {
  // The lists of the l1 relationships name records; the internal ones keys
  // of their l1 dictionary.
  if (!reverse_relationships_.empty()) {
    // The largest count over all reverse relationships becomes the common limit: with 500 and 800
    // records it is 800. Without a reverse relationship no record count is known, and the l1
    // relationships are given no limit.
    unsigned records = 0;
    for (const auto& reverse : reverse_relationships_) records = std::max(records, reverse->num_records());
    for (const auto& relationship : relationships_)
      if (auto* r = dynamic_cast<Relationship_impl*>(relationship.get())) r->set_linked_id_count(records);
  }
  for (const auto& internal : internal_relationships_) {
    // The limit is set through the concrete class; a relationship of another class is passed over.
    auto* r = dynamic_cast<Relationship_impl*>(internal.first.get());
    if (r == nullptr || r->num_fields() == 0) continue;
    for (const auto& l1 : l1_dictionaries_) {
      if (l1->get_field_id() != r->get_field(0)) continue;
      // The limit comes from the first l1 dictionary of the same field, the one that
      // tie_internal_items_ also picks. The key count has to be known by now, which is why this
      // runs after loading.
      r->set_linked_id_count(l1->num_keys());
      break;
    }
  }
}

void Data_manager_impl::preload_dictionaries() {
  // Covers l1 and internal dictionaries; those in l2_dictionaries_ are not preloaded here.
  for (const auto& dictionary : l1_dictionaries_) dictionary->preload_tree();
  for (const auto& info : internal_dictionaries_) info.dictionary->preload_tree();
}

Value_type Data_manager_impl::get_field_type(unsigned field_index) {
  // Uses find because operator[] would add an entry for an unknown index. The result none can mean
  // an unknown field or a type text that value_type_ does not recognise.
  auto type = field_types_.find(field_index);
  return type == field_types_.end() ? Value_type::none : type->second;
}

std::shared_ptr<Geometry::Envelope> Data_manager_impl::get_envelope() {
  // A geometry storage takes precedence over the separate bounds item. With neither in the
  // container, the result is null.
  if (!geometry_storages_.empty()) return geometry_storages_.front()->get_envelope();
  return bounds_;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
