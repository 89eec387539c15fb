// Reading ".loc" files and create_locator.
#include "geocoding/locators/locator_file.h"

#include "geocoding/locators/composite_locator.h"
#include "geocoding/locators/orbisk_locator.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "common/string_utils.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

const char* const empty_path_message_ = "Locator path cannot be empty";

// The keys this reader honours.
const char* const key_locator_ = "CL.Locator";
const char* const key_managed_dictionaries_ = "UseManagedDictionaries";
const char* const key_memory_limit_ = "RuntimeMemoryLimit";

// White space as the classic locale classifies it, whatever the global one.
bool locator_file_blank_(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// For text that is all blank, b climbs to e and the result is empty; the test e > b keeps s[e - 1]
// inside the string.
std::string trim_(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && locator_file_blank_(s[b])) ++b;
  while (e > b && locator_file_blank_(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The pointer refers to the value inside the multimap and is good only while that entry exists.
const std::string* first_value_(const Locator_properties& properties, const char* key) {
  const auto it = properties.find(key);
  return it == properties.end() ? nullptr : &it->second;
}

// The canonical paths of the locator files being loaded on this thread.
std::set<std::string>& loading_() {
  // Thread-local, so two threads may load the same file at once without either being taken for a
  // cycle.
  static thread_local std::set<std::string> paths;
  return paths;
}

}  // namespace

// Length decides first, so "ZZ" sorts before "AAA" and iteration is not alphabetical. Changing
// this order changes which keys count as equal throughout Locator_properties.
bool less_case_cmp::operator()(const std::string& a, const std::string& b) const {
  if (a.size() != b.size()) return a.size() < b.size();
  return Common::String_utils::compare(a.c_str(), b.c_str(), static_cast<unsigned>(a.size()), true) < 0;
}

void parse_locator_properties(std::istream& in, Locator_properties& properties) {
  std::string line;
  while (std::getline(in, line)) {
    // Trimming before the tests lets an indented ';' start a comment and removes the CR of a CRLF
    // line, which binary mode leaves in place.
    line = trim_(line);
    if (line.empty() || line[0] == ';') continue;
    const std::size_t eq = line.find('=');
    std::string key = trim_(line.substr(0, eq));
    std::string value = eq == std::string::npos ? std::string() : trim_(line.substr(eq + 1));
    // Example: the line CL.X = " a=b " splits at the first '=', loses the outer blanks, then the
    // quotes, then the inner blanks, and gives "a=b". A lone quote character is kept, since it
    // cannot be both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = trim_(value.substr(1, value.size() - 2));
    properties.emplace(std::move(key), std::move(value));
  }
}

bool parse_memory_limit(const std::string& value, std::uint32_t& limit) {
  long long number = 0;
  const unsigned used =
      Common::String_utils::str_to_int64(value.c_str(), static_cast<unsigned>(value.size()), number);
  // The number starts at 0, so text that sets none is turned away here along with zero and
  // negative values.
  if (number <= 0) return false;
  unsigned shift = 0;
  if (used < value.size()) {
    const std::string unit = trim_(value.substr(used));
    if (gc_stricmp(unit, "KB") == 0) shift = 10;
    if (gc_stricmp(unit, "MB") == 0) shift = 20;
    if (gc_stricmp(unit, "GB") == 0) shift = 30;
  }
  // Computed in 64 bits and clamped: a limit of 4 GiB or more must not wrap
  // into a small one.
  constexpr std::uint32_t largest = std::numeric_limits<std::uint32_t>::max();
  const auto n = static_cast<unsigned long long>(number);
  // The bound is shifted down instead of the number up, so the test itself cannot overflow. "4 GB"
  // has shift 30 and a bound of 3, so it is clamped; "512 MB" has a bound of 4095 and gives
  // 536870912.
  if (n > (static_cast<unsigned long long>(largest) >> shift)) {
    limit = largest;
  } else {
    limit = static_cast<std::uint32_t>(n << shift);
  }
  return true;
}

void apply_locator_file_settings(const Locator_properties& properties, Geocoder_settings& settings) {
  // An absent key leaves the setting alone, but a present one with any text other than "true"
  // switches managed dictionaries off.
  if (const std::string* managed = first_value_(properties, key_managed_dictionaries_))
    settings.unmanaged_dictionaries = gc_stricmp(*managed, "true") != 0;
  if (const std::string* limit = first_value_(properties, key_memory_limit_))
    parse_memory_limit(*limit, settings.memory_limit);
}

std::shared_ptr<Property_set> make_locator_property_set(const Locator_properties& properties) {
  auto set = std::make_shared<Property_set_impl>();
  // Walks group by group: each turn handles all entries of one key and then jumps to the start of
  // the next key.
  for (auto it = properties.begin(); it != properties.end();) {
    const auto range = properties.equal_range(it->first);
    std::string joined;
    for (auto entry = range.first; entry != range.second; ++entry) {
      // Empty values at the start leave no trace: "", "a", "b" join to "a|b", while "a", "", "b"
      // join to "a||b".
      if (!joined.empty()) joined += '|';
      joined += entry->second;
    }
    std::wstring wide;
    Common::String_utils::string_to_wstring(joined, wide);
    set->set_property(range.first->first, Variant(std::move(wide)));
    it = range.second;
  }
  return set;
}

std::unique_ptr<Geocoder> create_locator(const std::string& path, const Geocoder_settings& settings,
                                         bool keep_settings, const std::shared_ptr<Memory_manager>& memory_manager) {
  if (path.empty()) throw std::invalid_argument(empty_path_message_);
  Locator_properties properties;
  {
    std::ifstream in(path, std::ios::in | std::ios::binary);
    const auto cannot_open = [&path] {
      return Geocode_exception(Geocode_error::cannot_open,
                               path + ": " + geocode_failure_text(Geocode_error::cannot_open));
    };
    if (!in.is_open()) throw cannot_open();
    parse_locator_properties(in, properties);
    // A directory opens as a stream but cannot be read.
    if (in.bad()) throw cannot_open();
  }
  std::error_code error;
  // Resolving links and relative parts gives one file one spelling, so a cycle is noticed however
  // the path is written. If that fails, the absolute path with its dots folded stands in.
  std::string canonical = std::filesystem::canonical(path, error).string();
  if (error) canonical = std::filesystem::absolute(path, error).lexically_normal().string();
  // Lives until the function returns, so the file stays marked while the locator below is being
  // constructed.
  const Locator_load_guard guard(std::move(canonical));

  Geocoder_settings own = settings;
  if (!keep_settings) apply_locator_file_settings(properties, own);
  if (properties.count(key_locator_) != 0) return std::make_unique<Composite_locator>(path, properties, own, memory_manager);
  const std::shared_ptr<Property_set> set = make_locator_property_set(properties);
  return std::make_unique<Orbisk_locator>(path, set, own, memory_manager);
}

// When the insert finds the path already there, the constructor throws and this object's
// destructor never runs, so the mark of the outer load stays in place.
Locator_load_guard::Locator_load_guard(std::string canonical_path) : path_(std::move(canonical_path)) {
  if (!loading_().insert(path_).second) throw Geocode_exception(Geocode_error::invalid_configuration);
}

Locator_load_guard::~Locator_load_guard() { loading_().erase(path_); }

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
