// The composite locator of composite_locator.h.
#include "geocoding/locators/composite_locator.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "geocoding/locators/text_tokens.h"
#include "geocoding/store/memory_manager_impl.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Serves both as the name of the extra candidate field and as the attribute key under which the
// answering sub-locator's name is stored.
const char* const composite_loc_name_ = "Loc_name";
constexpr std::int32_t composite_loc_name_size_ = 14;
const char* const composite_bad_path_message_ = "Locator path is not valid";

// Tests the characters directly, so the result does not depend on the C locale.
bool composite_blank_(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A string of blanks only ends with b equal to e and gives an empty result.
std::string composite_trim_(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && composite_blank_(s[b])) ++b;
  while (e > b && composite_blank_(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The reading rules of the composite's keys.
class Composite_keys_ {
 public:
  // Keeps a reference, so the properties must outlive this object.
  explicit Composite_keys_(const Locator_properties& properties) : properties_(properties) {}

  // The default applies only when the key is missing; a key that is present but blank gives an
  // empty string.
  std::string text(const std::string& key, const std::string& default_value = std::string()) const {
    const auto it = properties_.find(key);
    return it == properties_.end() ? default_value : composite_trim_(it->second);
  }
  // Blank values are kept as empty entries, so lists that are matched by position stay aligned.
  std::vector<std::string> list(const std::string& key) const {
    std::vector<std::string> values;
    const auto range = properties_.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) values.push_back(composite_trim_(it->second));
    return values;
  }
  // A missing key gives the default, but a present value outside the three accepted forms is
  // false: "yes" turns a flag off even if its default is true.
  bool flag(const std::string& key, bool default_value) const {
    const auto it = properties_.find(key);
    if (it == properties_.end()) return default_value;
    const std::string v = composite_trim_(it->second);
    return gc_stricmp(v, "true") == 0 || v == "1" || v == "-1";
  }

 private:
  const Locator_properties& properties_;
};

// For the name "Streets" and the suffix ".Enabled" the key is "CL.Streets.Enabled".
std::string composite_key_(const std::string& name, const char* suffix) { return "CL." + name + suffix; }

// The first field with a given name wins; a later one of the same name is dropped even if its type
// or size differs.
void composite_merge_fields_(const std::vector<Field>& fields, std::vector<Field>& merged) {
  for (const Field& f : fields) {
    const bool known =
        std::any_of(merged.begin(), merged.end(), [&](const Field& m) { return gc_stricmp(m.name, f.name) == 0; });
    if (!known) merged.push_back(f);
  }
}

Field composite_loc_name_field_() {
  Field f;
  f.required = false;
  f.name = composite_loc_name_;
  f.alias = composite_loc_name_;
  f.type = Field::text;
  f.size = composite_loc_name_size_;
  return f;
}

// Strips one enclosing pair and leaves unbalanced text unchanged. The size test keeps a single
// quote character from counting as both the opening and the closing one.
std::string composite_unwrap_(const std::string& value, char open, char close) {
  if (value.size() >= 2 && value.front() == open && value.back() == close) return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

// The first "path" or "wks" entry decides, even if its value is empty. "wks" holds a nested list
// in parentheses that is parsed the same way: wks=(path=D:\loc) gives D:\loc. Text that cannot be
// split, or that has neither entry, gives an empty string, which reload_locators() treats as a bad
// path.
std::string Composite_locator::parse_workspace_path(const std::string& workspace) {
  std::vector<std::string> tokens;
  if (!tokenize(workspace, tokens, ';', '(', ')')) return std::string();
  for (const std::string& token : tokens) {
    // Only the first '=' splits, so a value may contain more of them. Without one the whole token
    // is the name and the value is empty.
    const std::size_t eq = token.find('=');
    const std::string name = composite_trim_(token.substr(0, eq));
    const std::string value = eq == std::string::npos ? std::string() : composite_trim_(token.substr(eq + 1));
    if (gc_stricmp(name, "path") == 0) return composite_unwrap_(value, '"', '"');
    if (gc_stricmp(name, "wks") == 0) return parse_workspace_path(composite_unwrap_(value, '(', ')'));
  }
  return std::string();
}

std::string Composite_locator::normalize_path(const std::string& path) {
  const std::string text = composite_trim_(path);
  if (text.empty()) return text;
  const auto separator = [](char c) { return c == '/' || c == '\\'; };
  std::string result;
  if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
    result = "\\\\";
  } else if (separator(text[0])) {
    result = "/";
  }
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && separator(text[i])) ++i;
    std::size_t end = i;
    while (end < text.size() && !separator(text[end])) ++end;
    std::string component = text.substr(i, end - i);
    i = end;
    // Separators at the end of the text leave one empty component, which must not add a slash.
    if (component.empty()) continue;
    // A bare drive such as "C:" becomes "C:/", its root; on Windows "C:" alone means the current
    // directory of that drive.
    if (component.back() == ':') component += '/';
    if (!result.empty() && result.back() != '/') result += '/';
    result += component;
  }
  return result;
}

Composite_locator::Composite_locator(const std::string& path, const Locator_properties& properties,
                                     const Geocoder_settings& settings,
                                     const std::shared_ptr<Memory_manager>& memory_manager) {
  if (path.empty()) throw Geocode_exception(Geocode_error::cannot_open);
  const Composite_keys_ keys(properties);

  const std::vector<std::string> names = keys.list("Fields");
  const std::vector<std::string> aliases = keys.list("FieldAliases");
  const std::vector<std::string> required = keys.list("FieldsRequired");
  const std::vector<std::string> sizes = keys.list("FieldSizes");
  // The four lists are parallel: entry i of each describes field i. Five names with four aliases
  // could not be paired, so the whole configuration is refused.
  if (aliases.size() != names.size() || required.size() != names.size() || sizes.size() != names.size())
    throw Geocode_exception(Geocode_error::invalid_configuration);
  for (std::size_t i = 0; i < names.size(); ++i) {
    Field f;
    f.name = names[i];
    f.alias = aliases[i];
    // Only the word "true" marks a field as required here; "1" and "-1", which flag() accepts, do
    // not.
    f.required = gc_stricmp(required[i], "true") == 0;
    f.type = Field::text;
    f.size = 0;
    address_fields_.push_back(std::move(f));
  }

  const std::string single_line = keys.text("SingleLineField");
  // Without a name the pointer stays null, and geocode_address() then never takes the single-line
  // route.
  if (!single_line.empty()) {
    single_line_field_ = std::make_shared<Field>();
    single_line_field_->name = single_line;
    single_line_field_->alias = keys.text("SingleLineFieldAlias", single_line);
    single_line_field_->type = Field::text;
  }

  std::string wkt;
  // The description may be spread over several property values, which are joined with nothing
  // between them.
  for (const std::string& part : keys.list("CL.SR.Descr")) wkt += part;
  if (!wkt.empty()) {
    try {
      spatial_reference_ = Geometry::Spatial_reference::create(wkt);
    } catch (const std::bad_alloc&) {
      // Running out of memory says nothing about the description, so it must not be mistaken for
      // an unusable one.
      throw;
    } catch (...) {
      // An unusable description leaves the composite without a reference.
      spatial_reference_.reset();
    }
  }

  // Must come before the merging below, which reads the fields of the loaded sub-locators.
  reload_locators(path, properties, settings, memory_manager);
  description_ = keys.text("Description");
  sort_candidates_ = keys.flag("SortCandidates", false);

  // Sub-locators are visited in load order, so where two define the same field the earlier one's
  // definition is used.
  for (const Sub_locator_& sub : locators_) {
    composite_merge_fields_(sub.locator->get_candidate_fields(), candidate_fields_);
    composite_merge_fields_(sub.locator->get_intersection_candidate_fields(), intersection_candidate_fields_);
  }
  // Added after the merge, so it is the last field of both lists.
  candidate_fields_.push_back(composite_loc_name_field_());
  intersection_candidate_fields_.push_back(composite_loc_name_field_());
}

Composite_locator::~Composite_locator() = default;

void Composite_locator::reload_locators(const std::string& path, const Locator_properties& properties,
                                        const Geocoder_settings& settings,
                                        const std::shared_ptr<Memory_manager>& memory_manager) {
  // The old list goes first and the new one is installed only at the end, so an exception on the
  // way leaves the composite with no sub-locators, not with a partial set.
  locators_.clear();
  std::shared_ptr<Memory_manager> manager = memory_manager;
  // All sub-locators get the same manager, either the caller's or one made here, so the memory
  // limit set here applies to a manager they share and not to one for each.
  if (!manager) {
    auto own = std::make_shared<Memory_manager_impl>();
    own->set_memory_size(settings.memory_limit);
    manager = own;
  }
  const Composite_keys_ keys(properties);
  const bool skip_bad = keys.flag("CL.SkipBadLocators", false);
  std::string base = normalize_path(path);
  // The base is the composite's own directory with its slash: "C:/gis/all.loc" gives "C:/gis/". A
  // path without a slash gives an empty base, and relative workspaces are then resolved from the
  // current directory.
  const std::size_t slash = base.find_last_of('/');
  base = slash == std::string::npos ? std::string() : base.substr(0, slash + 1);

  std::vector<Sub_locator_> loaded;
  for (const std::string& name : keys.list("CL.Locator")) {
    // Tested before the entry's other keys are read, so a disabled entry with a bad path cannot
    // make the load fail.
    if (!keys.flag(composite_key_(name, ".Enabled"), true)) continue;
    try {
      const std::string file_name = keys.text(composite_key_(name, ".Name"));
      const std::string workspace = parse_workspace_path(keys.text(composite_key_(name, ".LocWks")));
      // Thrown inside the try block so that a bad path follows the same skip-or-fail rule as the
      // other errors of an entry.
      if (workspace.empty()) throw std::invalid_argument(composite_bad_path_message_);
      namespace fs = std::filesystem;
      // Joining with an absolute workspace discards the base, so only relative ones are taken from
      // the composite's directory. canonical() throws when the directory does not exist.
      const fs::path directory = fs::canonical(fs::path(base) / fs::path(normalize_path(workspace)));
      const fs::path file = fs::canonical(directory / fs::path(file_name + ".loc"));
      Sub_locator_ sub;
      sub.locator = create_locator(file.string(), settings, true, manager);
      // Input i names the composite field that feeds address field i of this sub-locator.
      sub.inputs = keys.list(composite_key_(name, ".Input"));
      sub.name = name;
      loaded.push_back(std::move(sub));
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      // Unless bad locators are to be skipped, the first failure ends the load, and its own type
      // and message are replaced by this one code. When skipping, the entry is just left out.
      if (!skip_bad) throw Geocode_exception(Geocode_error::invalid_configuration);
    }
  }
  locators_ = std::move(loaded);
}

// Asks the sub-locators one after another and gathers their candidates in that order. A
// single-line address is passed on whole under each sub-locator's own field name; otherwise the
// input values are mapped to its address fields by position.
void Composite_locator::geocode_address(const std::unordered_map<std::string, std::string>& address,
                                        bool matches_only, bool result_mode,
                                        const std::vector<std::string>* out_fields,
                                        const std::shared_ptr<Geometry::Envelope>& search_extent,
                                        const std::shared_ptr<Geometry::Spatial_reference>& out_spatial_reference,
                                        std::vector<Address_candidate>& candidates) {
  candidates.clear();
  // The caller's reference takes precedence over the composite's own. The same choice is handed to
  // each sub-locator asked, so their candidates can be compared on one map.
  const std::shared_ptr<Geometry::Spatial_reference> reference =
      out_spatial_reference ? out_spatial_reference : get_spatial_reference();
  const std::string* single_line_value = nullptr;
  // The single-line route needs an address with exactly one entry, filed under the field's name
  // or, failing that, its alias. The pointer refers into the caller's map, which stays unchanged
  // during the call.
  if (address.size() == 1 && single_line_field_) {
    auto it = address.find(single_line_field_->name);
    if (it == address.end()) it = address.find(single_line_field_->alias);
    if (it != address.end()) single_line_value = &it->second;
  }
  std::vector<Address_candidate> found;
  for (const Sub_locator_& sub : locators_) {
    found.clear();
    if (single_line_value) {
      const Field* own = sub.locator->get_single_line_field();
      // A sub-locator without a single-line field cannot take this kind of input and is passed
      // over.
      if (!own) continue;
      const std::unordered_map<std::string, std::string> one{{own->name, *single_line_value}};
      sub.locator->geocode_address(one, matches_only, result_mode, out_fields, search_extent, reference, found);
    } else {
      std::unordered_map<std::string, std::string> mapped;
      bool skipped = false;
      const std::vector<Field>& fields = sub.locator->get_address_fields();
      for (std::size_t i = 0; i < fields.size(); ++i) {
        // There may be fewer inputs than fields. With three fields and two inputs the third gets
        // an empty value, and if it is required the sub-locator is skipped.
        const std::string input = i < sub.inputs.size() ? composite_trim_(sub.inputs[i]) : std::string();
        std::string value;
        if (!input.empty()) {
          const auto it = address.find(input);
          if (it != address.end()) value = composite_trim_(it->second);
        }
        if (fields[i].required && value.empty()) {
          skipped = true;
          // The half-filled map is never used, because the skip below leaves this sub-locator
          // before the call.
          break;
        }
        // Optional fields without a value are still passed, as empty strings.
        mapped[fields[i].name] = std::move(value);
      }
      if (skipped) continue;
      sub.locator->geocode_address(mapped, matches_only, result_mode, out_fields, search_extent, reference, found);
    }
    for (Address_candidate& c : found) {
      // Replaces a value that the sub-locator may have stored under the same key.
      c.attributes[composite_loc_name_] = sub.name;
      candidates.push_back(std::move(c));
    }
  }
  // The stable sort keeps equal scores in sub-locator order: 90 from A, then 95 and 90 from B,
  // become 95 B, 90 A, 90 B. Without the flag the list stays grouped by sub-locator.
  if (sort_candidates_)
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Address_candidate& a, const Address_candidate& b) { return a.score > b.score; });
}

// The order of the sub-locators is a priority: the first one to return candidates answers alone
// and the rest are not asked. If none does, the list is returned empty without an error.
void Composite_locator::reverse_geocode(const Geometry::Point& point, double distance, bool return_intersection,
                                        const std::vector<std::string>* out_fields,
                                        const std::shared_ptr<Geometry::Spatial_reference>& out_spatial_reference,
                                        std::vector<Address_candidate>& candidates) {
  candidates.clear();
  const std::shared_ptr<Geometry::Spatial_reference> reference =
      out_spatial_reference ? out_spatial_reference : get_spatial_reference();
  for (const Sub_locator_& sub : locators_) {
    try {
      sub.locator->reverse_geocode(point, distance, return_intersection, out_fields, reference, candidates);
    } catch (const Geocode_exception& e) {
      // Finding no intersection is a normal miss, so the next sub-locator gets its turn; other
      // error codes end the search.
      if (e.code != Geocode_error::no_intersections) throw;
      continue;
    }
    if (!candidates.empty()) {
      for (Address_candidate& c : candidates) c.attributes[composite_loc_name_] = sub.name;
      return;
    }
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
