// The reader of ".loc" locator property files and create_locator, the worker
// behind Geocoder::create: the file's entries as an ordered multimap, the
// settings it may change, the property set a single locator reads, and the
// guard that refuses a locator file already being loaded on this thread.
// Free functions without shared state but the per-thread guard's set.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "geocoding/locators/geocoder.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Property_set;

// Orders keys by length, then by strncasecmp over that length: two keys are
// the same key when they have one length and are equal ignoring ASCII case.
struct less_case_cmp {
  bool operator()(const std::string& a, const std::string& b) const;
};

// The entries of a locator file, key to value, equal keys in file order.
using Locator_properties = std::multimap<std::string, std::string, less_case_cmp>;

// Appends the entries of a locator file's text: lines trimmed (space, tab, LF,
// VT, FF, CR), empty lines and lines starting with ';' skipped, key and value
// split at the first '=' (no '=': the whole line is the key) and trimmed, a
// value of two or more characters between double quotes unquoted and trimmed
// again. A byte-order mark is not removed.
void parse_locator_properties(std::istream& in, Locator_properties& properties);

// The "RuntimeMemoryLimit" value as a byte count: a decimal integer with an
// optional "KB", "MB" or "GB" (any case; other suffixes leave bytes). False,
// `limit` unchanged, for a zero, negative or unparsable value. A limit of
// 4 GiB or more does not fit the 32-bit setting and becomes 4294967295.
bool parse_memory_limit(const std::string& value, std::uint32_t& limit);

// Applies the file's "UseManagedDictionaries" and "RuntimeMemoryLimit" (the
// first entry of each) to `settings`.
void apply_locator_file_settings(const Locator_properties& properties, Geocoder_settings& settings);

// The property set of a single locator: one text property per distinct key,
// named as the key's first entry is written, holding the values of all its
// entries joined by '|' (a '|' before each value once the text is not empty).
std::shared_ptr<Property_set> make_locator_property_set(const Locator_properties& properties);

// Builds the locator of the file at `path`: a composite when the file has a
// "CL.Locator" entry, a single locator otherwise. With `keep_settings` false
// the file's settings apply on top of `settings`. `memory_manager` (may be
// empty) is shared by every locator of the tree.
// Throws std::invalid_argument "Locator path cannot be empty";
// Geocode_exception code 0 when the file does not open; code 7 when the file
// is being loaded already on this thread (a composite leading back to
// itself); whatever building the locator throws.
std::unique_ptr<Geocoder> create_locator(const std::string& path, const Geocoder_settings& settings,
                                         bool keep_settings, const std::shared_ptr<Memory_manager>& memory_manager);

// Marks a locator file, by its canonical path, as being loaded on this thread
// from construction to destruction. Throws Geocode_exception code 7 when the
// path is marked already.
class Locator_load_guard {
 public:
  explicit Locator_load_guard(std::string canonical_path);
  Locator_load_guard(const Locator_load_guard&) = delete;
  Locator_load_guard& operator=(const Locator_load_guard&) = delete;
  ~Locator_load_guard();

 private:
  std::string path_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
