// Geocoder: the interface of every locator (single or composite), the records
// that cross it (Field, Address_candidate, Geocoder_settings) and create, the
// way in: a locator built from its ".loc" file. Locators are owned by the
// caller through the unique pointer create returns; which calls may run at
// the same time is the implementation's (a single locator serialises them).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
class Envelope;
class Geometry;
class Point;
class Spatial_reference;
}  // namespace Geometry

namespace Geocoding {

class Memory_manager;

// The settings one locator tree shares.
struct Geocoder_settings {
  // Bytes the memory manager shares among the caches of the locator's data.
  static constexpr std::uint32_t default_memory_limit = 209715200;  // 200 MiB

  std::uint32_t memory_limit = default_memory_limit;
  // The data manager gets the negation as its managed-dictionaries switch.
  bool unmanaged_dictionaries = false;
  bool l2_dictionary_option = false;
  bool skip_redundant_internal_items = false;
};

// One address or candidate field of a locator.
struct Field {
  // Field-type codes of `type`.
  enum Type : std::uint8_t {
    unspecified = 0,
    text = 1,
    integer = 2,
    real = 3,
    date = 4,
    object_id = 5,
    global_id = 6,
    geometry = 7,
  };

  // An address field whose value must not be empty.
  bool required = false;
  std::string name;
  // The display name.
  std::string alias;
  std::uint8_t type = unspecified;
  // Length; 0 when not given.
  std::int32_t size = 0;
};

// One result of geocoding. Two candidates never share a location: a copy, and
// a copy assignment, give the target a clone of the source's location; a move
// transfers it.
class Address_candidate {
 public:
  Address_candidate();
  Address_candidate(const Address_candidate& other);
  Address_candidate(Address_candidate&& other) noexcept;
  // Takes the source by value: address, score and attributes, and a clone of
  // its location (none when it has none).
  Address_candidate& operator=(Address_candidate other);
  ~Address_candidate();

  // The matched address as text.
  std::string address;
  // Higher is better.
  double score = 0.0;
  std::shared_ptr<Geometry::Geometry> location;
  // Output field name to value text, names compared exactly.
  std::unordered_map<std::string, std::string> attributes;
};

// The abstract locator.
class Geocoder {
 public:
  Geocoder();
  Geocoder(const Geocoder&) = delete;
  Geocoder& operator=(const Geocoder&) = delete;
  virtual ~Geocoder();

  // The input fields of an address.
  virtual const std::vector<Field>& get_address_fields() const = 0;
  // The attribute fields of a candidate.
  virtual const std::vector<Field>& get_candidate_fields() const = 0;
  // The attribute fields of an intersection candidate.
  virtual const std::vector<Field>& get_intersection_candidate_fields() const = 0;
  // The single-line input field; null when the locator takes none.
  virtual const Field* get_single_line_field() const = 0;
  virtual const std::string& get_geocoder_description() const = 0;
  // The spatial reference of the locator's data; may be empty.
  virtual std::shared_ptr<Geometry::Spatial_reference> get_spatial_reference() const = 0;
  // Clears `candidates`, then fills it with the candidates of `address` (input
  // field name to value). `matches_only` asks for candidates that reach the
  // match score rather than the candidate score; `result_mode` picks the
  // output flag that decides what is returned; `out_fields` names the output
  // fields (null: the default); an empty `search_extent` limits nothing; an
  // empty `out_spatial_reference` means the locator's own.
  virtual void geocode_address(const std::unordered_map<std::string, std::string>& address, bool matches_only,
                               bool result_mode, const std::vector<std::string>* out_fields,
                               const std::shared_ptr<Geometry::Envelope>& search_extent,
                               const std::shared_ptr<Geometry::Spatial_reference>& out_spatial_reference,
                               std::vector<Address_candidate>& candidates) = 0;
  // Clears `candidates`, then fills it with the address (or, with
  // `return_intersection`, the intersection) nearest to `point` within
  // `distance` meters; the other arguments as for geocode_address.
  virtual void reverse_geocode(const Geometry::Point& point, double distance, bool return_intersection,
                               const std::vector<std::string>* out_fields,
                               const std::shared_ptr<Geometry::Spatial_reference>& out_spatial_reference,
                               std::vector<Address_candidate>& candidates) = 0;

  // The locator the ".loc" file at `path` describes, built with exactly
  // `settings` (the file's "UseManagedDictionaries" and "RuntimeMemoryLimit"
  // are ignored). Throws std::invalid_argument "Locator path cannot be empty",
  // Geocode_exception code 0 when the file does not open, code 7 when the file
  // is already being loaded further up (a composite that leads back to
  // itself), and whatever building the locator throws.
  static std::unique_ptr<Geocoder> create(const std::string& path, const Geocoder_settings& settings);
  // The same with the default settings, which the file's
  // "UseManagedDictionaries" and "RuntimeMemoryLimit" may change.
  static std::unique_ptr<Geocoder> create(const std::string& path);

 protected:
  // For the implementations' operations; recursive because a locator calls
  // its own get_spatial_reference while geocoding.
  mutable std::recursive_mutex mutex_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
