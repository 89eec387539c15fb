/*
 * Turns the built-in EPSG text, a few engine rows and the engine's unit lists into sorted lookup
 * tables, and hands them out through C functions. One Tables object is built at first use: it
 * reads the text, adds the engine's rows and units, sorts and publishes the row tables, then
 * derives descriptions, folders and definition strings from them. The published tables are raw
 * pointers into the object's own vectors, text buffer and string pool. No vector may therefore
 * change once its address has been taken, and the order of the build steps matters. If building
 * fails, most accessors return empty tables, while the synonym accessors return null.
 */
#include "projection/tables/builtin_tables.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "projection/core/methlist.h"
#include "projection/core/object_types.h"
#include "projection/core/parameter_codes.h"
#include "projection/core/parmlist.h"
#include "projection/core/projlist.h"
#include "projection/errors/guard.h"
#include "projection/support/numbers.h"
#include "projection/support/strings.h"
#include "projection/tables/reference_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// The rows of the engine's own authority that the EPSG dataset has no code
// for: the WGS 1984 to NAD 1983 transformation of the quick pairs (EPSG
// 1188, "NAD83 to WGS 84 (1)", applied backwards: three zero translations,
// so its own inverse) and the former code of Web Mercator.
constexpr int32_t kWgs84_to_nad83_ = 108190;
constexpr int32_t kWeb_mercator_old_ = 102100;
// Target of the code change that add_engine_rows_ records, so a lookup of 102100 in that table
// leads to 3857.
constexpr int32_t kWeb_mercator_ = 3857;
// Area code that puts a coordinate system into the "World" folder.
constexpr int32_t kWorld_area_ = 1262;
// Area code stored with the metadata row of the added WGS 1984 to NAD 1983 transformation.
constexpr int32_t kNad83_usa_canada_area_ = 1325;

// Former definition-string names.
struct Former_name {
  // A former name is listed in the extra part of its type's definition strings and never competes
  // with the names in the main part.
  int32_t type;
  int32_t code;
  const char* name;
};
const Former_name former_names_[] = {{PE_TYPE_ANGUNIT, 9103, "PE_U_MINUTE"}};

// Unit texts: the noun of a unit name (its first word found here) gives the
// plural and the abbreviation; codes listed below have their own.
struct Unit_noun {
  // Compared with a whole word, case included, which is why "Kilometer" and "Kilometers" each have
  // a row.
  const char* word;
  const char* plural;
  const char* abbr;
};
const Unit_noun unit_nouns_[] = {
    {"Meter", "Meters", "m"},
    {"Foot", "Feet", "ft"},
    {"Chain", "Chains", "ch"},
    {"Link", "Links", "lk"},
    {"Yard", "Yards", "yd"},
    {"Mile", "Miles", "mi"},
    {"Inch", "Inches", "in"},
    {"Rod", "Rods", "rd"},
    {"Fathom", "Fathoms", "fath"},
    {"Kilometer", "Kilometers", "km"},
    {"Kilometers", "Kilometers", "km"},
    {"Centimeter", "Centimeters", "cm"},
    {"Decimeter", "Decimeters", "dm"},
    {"Millimeter", "Millimeters", "mm"},
    {"Point", "Points", "pt"},
    {"Smoot", "Smoots", "smoot"},
    {"Vara", "Varas", "vara"},
    {"Degree", "Degrees", "deg"},
    {"Radian", "Radians", "rad"},
    {"Microradian", "Microradians", "urad"},
    {"Grad", "Grads", "grad"},
    {"Gon", "Gons", "gon"},
    {"Arcminute", "Arcminutes", "'"},
    {"Arcsecond", "Arcseconds", "\""},
    {"Milliarcsecond", "Milliarcseconds", "mas"},
    {"Minute", "Minutes", "c"},
    {"Second", "Seconds", "cc"},
    {"Mil", "Mils", "mil"},
    {"Acre", "Acres", "ac"},
    {"Hectare", "Hectares", "ha"},
    {"Are", "Ares", "a"},
};
struct Unit_abbr {
  // Looked up by unit code after the noun, so it replaces whatever the noun gave: unit 9003 ends
  // with "ftUS".
  int32_t code;
  const char* abbr;
};
const Unit_abbr unit_abbrs_[] = {{9003, "ftUS"},   {9035, "miUS"}, {109002, "ydUS"}, {109009, "inUS"},
                                 {109011, "rdUS"}, {9033, "chUS"}, {9034, "lkUS"},   {109403, "acUS"}};

// One line of the text, split at its tabs. The pointers lead into the text buffer, and an index
// past the last field reads as an empty string, so short lines need no special case.
struct Fields {
  std::vector<char*> f;
  const char* str(size_t i) const { return i < f.size() ? f[i] : ""; }
  int32_t i32(size_t i) const { return pe_atoi(str(i)); }
  double dbl(size_t i) const { return pe_atod(str(i)); }
};

// Leaves one row per code. The sort is stable and unique keeps the first of a run, so among rows
// with one code the one added first wins; rows of the text thus take precedence over engine rows
// appended later.
template <class Row>
void sort_by_code_(std::vector<Row>* rows) {
  std::stable_sort(rows->begin(), rows->end(), [](const Row& a, const Row& b) { return a.code < b.code; });
  rows->erase(std::unique(rows->begin(), rows->end(), [](const Row& a, const Row& b) { return a.code == b.code; }),
              rows->end());
}

// Sort keys equal in order to the engine's comparisons, made once per row
// rather than once per comparison: pe_strcmp_i (case and "-" against "_"
// ignored) and pe_strcmp_ci (case, blanks, "(", ")", "-" and "_" ignored).
std::string exact_key_(const char* text) {
  // "wgs-1984" becomes "WGS_1984"; a null text gives an empty key.
  std::string key;
  for (const char* p = text; p != nullptr && *p != 0; ++p)
    key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*p == '-' ? '_' : *p))));
  return key;
}
std::string loose_key_(const char* text) {
  // "WGS 84 (G730)" becomes "wgs84g730", so spellings that differ only in blanks, brackets or
  // dashes meet in one key.
  std::string key;
  for (const char* p = text; p != nullptr && *p != 0; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (std::isspace(c) == 0 && c != '(' && c != ')' && c != '-' && c != '_')
      key.push_back(static_cast<char>(std::tolower(c)));
  }
  return key;
}

// Orders rows by their keys (stable: equal keys keep their order) and drops
// every row whose keys equal its predecessor's.
template <class Row, class Keys>
void sort_unique_by_keys_(std::vector<Row>* rows, Keys keys_of) {
  using Key = decltype(keys_of(rows->front()));
  // Each key travels with the index of its row, so rows are copied only once, after the order is
  // known.
  std::vector<std::pair<Key, size_t>> keyed;
  keyed.reserve(rows->size());
  for (size_t i = 0; i < rows->size(); ++i) keyed.push_back({keys_of((*rows)[i]), i});
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const std::pair<Key, size_t>& a, const std::pair<Key, size_t>& b) { return a.first < b.first; });
  std::vector<Row> sorted;
  sorted.reserve(rows->size());
  for (size_t i = 0; i < keyed.size(); ++i)
    if (i == 0 || keyed[i].first != keyed[i - 1].first) sorted.push_back((*rows)[keyed[i].second]);
  // The rows now live in a different buffer, so a table may take data() only after this call.
  rows->swap(sorted);
}

// Unlike the sort by code, this drops nothing: several changes of one old code all stay, in the
// order they were added.
template <class Row>
void sort_pairs_(std::vector<Row>* rows) {
  std::stable_sort(rows->begin(), rows->end(), [](const Row& a, const Row& b) { return a.old_code < b.old_code; });
}

// One object type's tables while they are built.
struct Type_tables {
  int type = 0;
  // The vectors own the rows; the table records below only point at them and are filled in
  // finish_, once the rows no longer move.
  std::vector<pe_db_builtin_codechange_t> changes;
  std::vector<pe_db_builtin_deprecated_t> deprecated;
  std::vector<pe_synonym_t> synonyms;
  pe_db_builtin_codechange_tbl_t change_tbl{};
  pe_db_builtin_deprecated_tbl_t deprecated_tbl{};
  pe_synonym_tbl_t synonym_tbl{};
  pe_db_builtin_data_tbl_t data_tbl{};
  bool has_data = false;
};

// Owns everything the accessors hand out. Its tables point at its own members, so an instance must
// stay where it was built and must not be copied.
class Tables {
 public:
  Tables();

  const pe_db_builtin_type_t* types() const { return types_; }
  const pe_synonym_tbl_t* synonyms(int type) const {
    for (const Type_tables& t : per_type_)
      if (t.type == type) return &t.synonym_tbl;
    // A type without an entry gets a table of no rows rather than null, so callers can loop
    // without a test.
    return &empty_synonyms_;
  }
  const pe_db_builtin_mda_t* metadata() const { return mda_master_; }
  const pe_db_builtin_defstring_t* defstrings() const { return defstring_master_; }
  const pe_obj_desc_tbl_t* descriptions() const { return &desc_tbl_; }
  const pe_obj_prjs_tbl_t* folders() const { return &prjs_tbl_; }
  const pe_obj_areacode_tbl_t* areas() const { return &area_tbl_; }

 private:
  // Needs per_type_ to be filled, since a type that is not listed falls back to the last entry.
  Type_tables& type_(int type) {
    for (Type_tables& t : per_type_)
      if (t.type == type) return t;
    return per_type_.back();
  }
  const char* keep_(std::string text) {
    // A deque never moves its existing strings when one is appended, so pointers returned earlier
    // stay valid. A vector would move short strings, whose characters lie inside the string
    // object.
    strings_.push_back(std::move(text));
    return strings_.back().c_str();
  }
  void read_epsg_();
  void add_engine_rows_();
  void add_units_();
  void finish_();
  void build_descriptions_and_folders_();
  void build_defstrings_();

  // Writable copy of the EPSG text. Names in the rows point straight into it, so it must live as
  // long as they do and must not be reassigned.
  std::vector<char> text_;
  std::deque<std::string> strings_;

  std::vector<pe_obj_geogcs_row_t> geogcs_;
  std::vector<pe_obj_projcs_row_t> projcs_;
  std::vector<pe_obj_vertcs_row_t> vertcs_;
  std::vector<pe_obj_geoxyzcs_row_t> geoxyzcs_;
  std::vector<pe_obj_hvcoordsys_row_t> hvcoordsys_;
  std::vector<pe_obj_datum_row_t> datum_;
  std::vector<pe_obj_vdatum_row_t> vdatum_;
  std::vector<pe_obj_geogtran_row_t> geogtran_;
  std::vector<pe_obj_verttran_row_t> verttran_;
  std::vector<pe_obj_unit_row_t> angunit_, linunit_, areaunit_;
  std::vector<pe_obj_primem_row_t> primem_;
  std::vector<pe_obj_spheroid_row_t> spheroid_;
  // Parameters of all rows of a type lie in one pair of parallel arrays. A row holds the index of
  // its first parameter and their count, so sorting the rows leaves these references intact.
  std::vector<int32_t> projcs_parm_codes_, geogtran_parm_codes_, verttran_parm_codes_;
  std::vector<double> projcs_parm_values_, geogtran_parm_values_, verttran_parm_values_;

  // types_ holds addresses of tables inside these elements, so no element may be added after
  // finish_.
  std::vector<Type_tables> per_type_;
  // Room for the 19 types of kTypes_ and one zero entry; readers stop at type 0. A new type needs
  // a larger array.
  pe_db_builtin_type_t types_[20] = {};
  pe_synonym_tbl_t empty_synonyms_{nullptr, 0};

  std::vector<pe_obj_areacode_t> areas_;
  pe_obj_areacode_tbl_t area_tbl_{};
  struct Metadata_type {
    int32_t type;
    std::vector<pe_obj_mda_t> rows;
    pe_obj_mda_tbl_t table{};
  };
  // The master array points at the table inside each element, so this vector must have its final
  // size before those addresses are taken.
  std::vector<Metadata_type> mda_;
  // Seven types that carry metadata and the closing zero entry.
  pe_db_builtin_mda_t mda_master_[8] = {};
  std::vector<pe_obj_desc_t> desc_;
  pe_obj_desc_tbl_t desc_tbl_{};
  std::vector<pe_obj_prjs_t> prjs_;
  pe_obj_prjs_tbl_t prjs_tbl_{};
  struct Defstring_type {
    int32_t type;
    const char* prefix;
    // main holds names made from the current rows, extra the former names; each is sorted and
    // freed of duplicates by itself.
    std::vector<pe_obj_defstring_t> main, extra;
    pe_obj_defstring_tbl_t table{};
  };
  std::vector<Defstring_type> defstrings_;
  // One entry for each of the 19 sources in build_defstrings_ and the closing zero entry.
  pe_db_builtin_defstring_t defstring_master_[20] = {};
};

// The types in the order of the type table; the last four hold registry
// objects, of which the database keeps synonyms only.
const int kTypes_[] = {PE_TYPE_GEOGCS,   PE_TYPE_PROJCS,   PE_TYPE_VERTCS,     PE_TYPE_GEOXYZCS, PE_TYPE_HVCOORDSYS,
                       PE_TYPE_DATUM,    PE_TYPE_VDATUM,   PE_TYPE_GEOGTRAN,   PE_TYPE_VERTTRAN, PE_TYPE_ANGUNIT,
                       PE_TYPE_LINUNIT,  PE_TYPE_AREAUNIT, PE_TYPE_PRIMEM,     PE_TYPE_SPHEROID, PE_TYPE_METHOD,
                       PE_TYPE_HTMETHOD, PE_TYPE_VTMETHOD, PE_TYPE_PROJECTION, PE_TYPE_PARAMETER};

// The type entries come first because reading the text files rows under them. finish_ must follow
// every step that adds rows, and the last two steps read what it sorted. Nothing called from here
// may use the public accessors, since that would enter the static initialisation again while it is
// still running.
Tables::Tables() {
  for (int type : kTypes_) {
    per_type_.emplace_back();
    per_type_.back().type = type;
  }
  read_epsg_();
  add_engine_rows_();
  add_units_();
  finish_();
  build_descriptions_and_folders_();
  build_defstrings_();
}

void Tables::read_epsg_() {
  const size_t length = std::strlen(pe_db_builtin_epsg_text);
  // The text is split by writing zeros over its tabs and line ends, so it is copied, together with
  // its terminator.
  text_.assign(pe_db_builtin_epsg_text, pe_db_builtin_epsg_text + length + 1);
  Fields row;
  char* line = text_.data();
  char* const end = text_.data() + length;
  while (line < end) {
    char* next = static_cast<char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
    // A last line without a line break ends at the terminator, which the copy includes, so the
    // write below stays in bounds.
    if (next == nullptr) next = end;
    *next = 0;
    row.f.clear();
    for (char* field = line;;) {
      // The line end is already zero, so this search cannot run on into the next line.
      char* tab = std::strchr(field, '\t');
      row.f.push_back(field);
      if (tab == nullptr) break;
      *tab = 0;
      field = tab + 1;
    }
    line = next + 1;
    // The split always yields at least one field. A blank line gives kind 0, which no case takes.
    const char kind = row.str(0)[0];
    // The second field is usually the object's code, but in X, Z, M and N lines it is the object
    // type, and the cases below use it as such.
    const int32_t code = row.i32(1);
    auto parameters = [&row](size_t first, std::vector<int32_t>* codes, std::vector<double>* values) {
      // Reads code and value pairs up to the end of the line. A last code without a value is left
      // out, which keeps both arrays the same length.
      for (size_t i = first; i + 1 < row.f.size(); i += 2) {
        codes->push_back(row.i32(i));
        values->push_back(row.dbl(i + 1));
      }
    };
    switch (kind) {
      case 'S':
        spheroid_.push_back({row.str(2), code, row.dbl(3), row.dbl(4)});
        break;
      case 'P':
        primem_.push_back({row.str(2), code, row.dbl(3)});
        break;
      case 'D':
        datum_.push_back({row.str(2), code, row.i32(3)});
        break;
      case 'G':
        geogcs_.push_back({row.str(2), code, row.i32(3), row.i32(4), row.i32(5)});
        break;
      case 'C': {
        // The start index is taken before the parameters are added, and the count is the
        // difference afterwards. With 40 parameters stored and a line of 10 fields, fields 6 to 9
        // add two pairs, so the row gets first 40 and count 2.
        const auto first = static_cast<int32_t>(projcs_parm_codes_.size());
        parameters(6, &projcs_parm_codes_, &projcs_parm_values_);
        projcs_.push_back({row.str(2), code, row.i32(3), row.i32(4), row.i32(5), first,
                           static_cast<int32_t>(projcs_parm_codes_.size()) - first});
        break;
      }
      case 'H':
        vdatum_.push_back({row.str(2), code});
        break;
      case 'V':
        vertcs_.push_back({row.str(2), code, row.i32(3), row.i32(4), 0.0, row.dbl(5)});
        break;
      case 'T': {
        // Same scheme as for 'C' lines, but with the arrays of the transformations: each type
        // indexes its own pair.
        const auto first = static_cast<int32_t>(geogtran_parm_codes_.size());
        parameters(6, &geogtran_parm_codes_, &geogtran_parm_values_);
        geogtran_.push_back({row.str(2), code, row.i32(3), row.i32(4), row.i32(5), nullptr, first,
                             static_cast<int32_t>(geogtran_parm_codes_.size()) - first});
        break;
      }
      case 'X':
        // Old code, then new code, filed under the object type in the second field.
        type_(code).changes.push_back({row.i32(2), row.i32(3)});
        break;
      case 'Z':
        type_(code).deprecated.push_back({row.i32(2), row.i32(3)});
        break;
      case 'A':
        areas_.push_back({code, row.str(2), row.dbl(3), row.dbl(4), row.dbl(5), row.dbl(6)});
        break;
      case 'M': {
        auto found = std::find_if(mda_.begin(), mda_.end(), [code](const Metadata_type& m) { return m.type == code; });
        if (found == mda_.end()) {
          mda_.push_back({code, {}, {}});
          // push_back may have moved the elements, so the iterator is taken afresh.
          found = mda_.end() - 1;
        }
        found->rows.push_back({row.i32(2), row.i32(3), row.dbl(4)});
        break;
      }
      case 'N':
        // The authority is a fixed text here, not a field of the line.
        type_(code).synonyms.push_back({row.str(2), row.str(3), "EPSG", 0});
        break;
      default:
        break;
    }
  }
}

void Tables::add_engine_rows_() {
  // Index of the first of the three zeros pushed below; the count 3 in the new row must match the
  // number of parameters in this loop.
  const auto first = static_cast<int32_t>(geogtran_parm_codes_.size());
  for (int32_t parameter :
       {Parm::X_Axis_Translation.code, Parm::Y_Axis_Translation.code, Parm::Z_Axis_Translation.code}) {
    geogtran_parm_codes_.push_back(parameter);
    geogtran_parm_values_.push_back(0.0);
  }
  geogtran_.push_back({"WGS_1984_To_NAD_1983", kWgs84_to_nad83_, 4326, 4269, 9603, nullptr, first, 3});
  // The row joins the transformation group that read_epsg_ made from the M lines; if there were
  // none, no group exists yet and nothing is added.
  for (Metadata_type& m : mda_)
    if (m.type == PE_TYPE_GEOGTRAN) m.rows.push_back({kWgs84_to_nad83_, kNad83_usa_canada_area_, 4.0});
  type_(PE_TYPE_PROJCS).changes.push_back({kWeb_mercator_old_, kWeb_mercator_});
  for (Type_tables& t : per_type_) {
    const pe_synonym_tbl_t* own = pe_synonym_engine_rows(t.type);
    // The engine's rows go in front of those from the text, because the later removal of
    // duplicates keeps the first of equal rows.
    if (own != nullptr) t.synonyms.insert(t.synonyms.begin(), own->entries, own->entries + own->count);
  }
}

// Display texts of a unit from its name: blanks for "_", the noun made
// plural; the abbreviation is the noun's (with "sq " before an area's).
void Tables::add_units_() {
  // Fills one output row from a unit of the engine's lists. "Square_Kilometer" displays as "Square
  // Kilometer"; "Square" is no listed noun, "Kilometer" is, so the plural becomes "Square
  // Kilometers" and the abbreviation "sq km".
  auto texts = [this](const pe_unit_row_t& unit, bool area, pe_obj_unit_row_t* out) {
    std::string display = unit.name;
    std::replace(display.begin(), display.end(), '_', ' ');
    // Without a listed noun, the display text also serves as plural and abbreviation.
    std::string plural = display, abbr = display;
    size_t start = 0;
    while (start < display.size()) {
      size_t stop = display.find(' ', start);
      if (stop == std::string::npos) stop = display.size();
      const std::string word = display.substr(start, stop - start);
      const Unit_noun* noun = nullptr;
      for (const Unit_noun& n : unit_nouns_)
        if (word == n.word) noun = &n;
      if (noun != nullptr) {
        // Only the noun changes and the words on either side stay, so "Foot US" turns into "Feet
        // US".
        plural = display.substr(0, start) + noun->plural + display.substr(stop);
        // Acre, Hectare and Are already name areas, so they take no "sq ".
        abbr = std::string(area && word != "Acre" && word != "Hectare" && word != "Are" ? "sq " : "") + noun->abbr;
        break;
      }
      start = stop + 1;
    }
    // Comes after the search for the noun so that a listed code has the last word.
    for (const Unit_abbr& a : unit_abbrs_)
      if (a.code == unit.code) abbr = a.abbr;
    // The name is not copied: it points into the engine's unit list, while the three made-up texts
    // are kept in the string pool.
    out->name = unit.name;
    out->code = unit.code;
    out->display = keep_(display);
    out->plural = keep_(plural);
    // Cut to 15 characters, which matters when no noun was found and the whole display text stands
    // in.
    out->abbr = keep_(abbr.substr(0, 15));
    out->factor = unit.factor;
    // 0 stands for no partner; the pairing of linear and area units below tests for it.
    out->refcode = 0;
  };
  // The engine's unit lists end at a row with code 0.
  for (const pe_unit_row_t* u = pe_angunit_tbl; u->code != 0; ++u) {
    angunit_.emplace_back();
    texts(*u, false, &angunit_.back());
  }
  for (const pe_unit_row_t* u = pe_linunit_tbl; u->code != 0; ++u) {
    linunit_.emplace_back();
    texts(*u, false, &linunit_.back());
  }
  for (const pe_unit_row_t* u = pe_areaunit_tbl; u->code != 0; ++u) {
    areaunit_.emplace_back();
    texts(*u, true, &areaunit_.back());
  }
  // A linear unit and the area unit of its square point at each other.
  for (pe_obj_unit_row_t& area : areaunit_) {
    // The 7 characters of "Square_" are skipped, so "Square_Meter" is paired with "Meter". Names
    // must then be equal, case included.
    if (std::strncmp(area.name, "Square_", 7) != 0) continue;
    for (pe_obj_unit_row_t& line : linunit_)
      if (std::strcmp(area.name + 7, line.name) == 0 && line.refcode == 0) {
        // Partners are stored as codes, not positions, so the later sort does not break them. The
        // test for 0 above lets a linear unit be paired only once.
        line.refcode = area.code;
        area.refcode = line.code;
        break;
      }
  }
}

// Describes rows of any type by address, count and row size, so that readers can step through them
// without knowing the type. It takes the address of the vector's buffer, so the vector must be
// final. When codes are given, values must be given too, with the same length.
template <class Row>
pe_db_builtin_data_tbl_t data_table_(const std::vector<Row>& rows, const std::vector<int32_t>* codes = nullptr,
                                     const std::vector<double>* values = nullptr) {
  pe_db_builtin_data_tbl_t t{};
  t.rows = rows.data();
  t.count = static_cast<int32_t>(rows.size());
  t.row_size = static_cast<int32_t>(sizeof(Row));
  if (codes != nullptr) {
    t.parm_codes = codes->data();
    t.parm_values = values->data();
    t.parm_count = static_cast<int32_t>(codes->size());
  }
  return t;
}

// Sorts everything first and takes addresses afterwards. Each table would point at stale or
// disordered rows if its vector were changed after the table was set.
void Tables::finish_() {
  sort_by_code_(&geogcs_);
  sort_by_code_(&projcs_);
  sort_by_code_(&vertcs_);
  sort_by_code_(&datum_);
  sort_by_code_(&vdatum_);
  sort_by_code_(&geogtran_);
  sort_by_code_(&angunit_);
  sort_by_code_(&linunit_);
  sort_by_code_(&areaunit_);
  sort_by_code_(&primem_);
  sort_by_code_(&spheroid_);
  // Areas are ordered by code, but rows with an equal code are not removed.
  std::sort(areas_.begin(), areas_.end(),
            [](const pe_obj_areacode_t& a, const pe_obj_areacode_t& b) { return a.code < b.code; });

  // From here on the row vectors must not change, since the data tables hold their buffers.
  type_(PE_TYPE_GEOGCS).data_tbl = data_table_(geogcs_);
  type_(PE_TYPE_PROJCS).data_tbl = data_table_(projcs_, &projcs_parm_codes_, &projcs_parm_values_);
  type_(PE_TYPE_VERTCS).data_tbl = data_table_(vertcs_);
  type_(PE_TYPE_GEOXYZCS).data_tbl = data_table_(geoxyzcs_);
  type_(PE_TYPE_HVCOORDSYS).data_tbl = data_table_(hvcoordsys_);
  type_(PE_TYPE_DATUM).data_tbl = data_table_(datum_);
  type_(PE_TYPE_VDATUM).data_tbl = data_table_(vdatum_);
  type_(PE_TYPE_GEOGTRAN).data_tbl = data_table_(geogtran_, &geogtran_parm_codes_, &geogtran_parm_values_);
  type_(PE_TYPE_VERTTRAN).data_tbl = data_table_(verttran_, &verttran_parm_codes_, &verttran_parm_values_);
  type_(PE_TYPE_ANGUNIT).data_tbl = data_table_(angunit_);
  type_(PE_TYPE_LINUNIT).data_tbl = data_table_(linunit_);
  type_(PE_TYPE_AREAUNIT).data_tbl = data_table_(areaunit_);
  type_(PE_TYPE_PRIMEM).data_tbl = data_table_(primem_);
  type_(PE_TYPE_SPHEROID).data_tbl = data_table_(spheroid_);

  // The entries follow the order of kTypes_, so geographic systems come first;
  // pe_db_builtin_type_lookup relies on that.
  size_t n = 0;
  for (Type_tables& t : per_type_) {
    sort_pairs_(&t.changes);
    std::sort(t.deprecated.begin(), t.deprecated.end(),
              [](const pe_db_builtin_deprecated_t& a, const pe_db_builtin_deprecated_t& b) { return a.code < b.code; });
    // Ordered as the halving search by synonym expects; a generated row
    // that repeats one of the engine's own (same name, same authority)
    // gives way to it.
    sort_unique_by_keys_(&t.synonyms, [](const pe_synonym_t& e) {
      // The name decides first and the authority second, so the same synonym under two authorities
      // keeps both rows, side by side.
      return std::make_pair(loose_key_(e.synonym), loose_key_(e.authority));
    });
    // Must follow the sorts above, because removing duplicates exchanges the synonym vector's
    // buffer.
    t.change_tbl = {t.changes.data(), static_cast<int32_t>(t.changes.size())};
    t.deprecated_tbl = {t.deprecated.data(), static_cast<int32_t>(t.deprecated.size())};
    t.synonym_tbl = {t.synonyms.data(), static_cast<int>(t.synonyms.size())};
    const bool registry = t.type == PE_TYPE_METHOD || t.type == PE_TYPE_HTMETHOD || t.type == PE_TYPE_VTMETHOD ||
                          t.type == PE_TYPE_PROJECTION || t.type == PE_TYPE_PARAMETER;
    types_[n].type = static_cast<uint32_t>(t.type);
    types_[n].synonyms = &t.synonym_tbl;
    // For registry types the other three pointers stay null, so a reader must test them before
    // use.
    if (!registry) {
      types_[n].deprecated = &t.deprecated_tbl;
      types_[n].codechange = &t.change_tbl;
      types_[n].data = &t.data_tbl;
    }
    ++n;
  }
  area_tbl_ = {areas_.data(), static_cast<int32_t>(areas_.size())};

  // The metadata master, in the order of its types.
  n = 0;
  // The first pass only adds missing groups and sorts rows. Adding a group can move all of mda_,
  // so the addresses are taken in a second pass. A type without metadata still gets an entry, with
  // 0 rows.
  for (int type : {PE_TYPE_GEOGCS, PE_TYPE_PROJCS, PE_TYPE_VERTCS, PE_TYPE_GEOXYZCS, PE_TYPE_HVCOORDSYS,
                   PE_TYPE_GEOGTRAN, PE_TYPE_VERTTRAN}) {
    auto found = std::find_if(mda_.begin(), mda_.end(), [type](const Metadata_type& m) { return m.type == type; });
    if (found == mda_.end()) {
      mda_.push_back({type, {}, {}});
      found = mda_.end() - 1;
    }
    Metadata_type& m = *found;
    std::sort(m.rows.begin(), m.rows.end(),
              [](const pe_obj_mda_t& a, const pe_obj_mda_t& b) { return a.code < b.code; });
  }
  for (int type : {PE_TYPE_GEOGCS, PE_TYPE_PROJCS, PE_TYPE_VERTCS, PE_TYPE_GEOXYZCS, PE_TYPE_HVCOORDSYS,
                   PE_TYPE_GEOGTRAN, PE_TYPE_VERTTRAN})
    for (Metadata_type& m : mda_)
      if (m.type == type) {
        m.table = {m.rows.data(), static_cast<int32_t>(m.rows.size())};
        // The entries follow this fixed list of types, not the order in which the text brought
        // them up.
        mda_master_[n++] = {type, &m.table};
      }
}

// Descriptions of the coordinate systems: the engine name without "GCS_",
// blanks for "_" ("GCS_WGS_1984" is "WGS 1984"). The systems whose area of
// use is the world are filed in the folder "World".
void Tables::build_descriptions_and_folders_() {
  auto describe = [this](int type, const char* name, int32_t code) {
    // The prefix test applies to every type passed in, and a name without the prefix is used
    // whole.
    std::string text = std::strncmp(name, "GCS_", 4) == 0 ? name + 4 : name;
    std::replace(text.begin(), text.end(), '_', ' ');
    desc_.push_back({code, type, keep_(text)});
  };
  for (const auto& r : geogcs_) describe(PE_TYPE_GEOGCS, r.name, r.code);
  for (const auto& r : projcs_) describe(PE_TYPE_PROJCS, r.name, r.code);
  for (const auto& r : vertcs_) describe(PE_TYPE_VERTCS, r.name, r.code);
  // Ordered by type, then code. The binary search for folders below uses the same order and must
  // be changed together with it.
  std::sort(desc_.begin(), desc_.end(), [](const pe_obj_desc_t& a, const pe_obj_desc_t& b) {
    return a.type != b.type ? a.type < b.type : a.code < b.code;
  });
  desc_tbl_ = {desc_.data(), static_cast<int32_t>(desc_.size())};

  for (const Metadata_type& m : mda_) {
    // Only these three types have descriptions, so only they can be filed.
    if (m.type != PE_TYPE_GEOGCS && m.type != PE_TYPE_PROJCS && m.type != PE_TYPE_VERTCS) continue;
    for (const pe_obj_mda_t& row : m.rows) {
      if (row.area != kWorld_area_) continue;
      // The order never looks at the text, so the search key leaves it null.
      const pe_obj_desc_t key{row.code, m.type, nullptr};
      auto d = std::lower_bound(desc_.begin(), desc_.end(), key, [](const pe_obj_desc_t& a, const pe_obj_desc_t& b) {
        return a.type != b.type ? a.type < b.type : a.code < b.code;
      });
      // lower_bound gives the first entry not below the key, which may be a different object.
      // Metadata of a code without a description is skipped here, and a match shares its text with
      // the description.
      if (d != desc_.end() && d->code == row.code && d->type == m.type)
        prjs_.push_back({m.type, row.code, "World", d->text});
    }
  }
  prjs_tbl_ = {prjs_.data(), static_cast<int32_t>(prjs_.size())};
}

// Definition strings: the prefix of the type and the engine name in upper
// case, without a leading "GCS_" or "D_" and without the word "Zone"
// ("WGS_1984_UTM_Zone_33N" is "PE_PCS_WGS_1984_UTM_33N"); a name taken by a
// lower code of the same type is not repeated.
void Tables::build_defstrings_() {
  struct Source {
    int32_t type;
    const char* prefix;
  };
  // This order becomes the order of the master array. Linear and angular units share the prefix
  // "PE_U_", and since duplicates are removed per type, a name used by both would stay in both.
  const Source sources[] = {
      {PE_TYPE_GEOGCS, "PE_GCS_"},     {PE_TYPE_PROJCS, "PE_PCS_"},     {PE_TYPE_VERTCS, "PE_VCS_"},
      {PE_TYPE_GEOXYZCS, "PE_XYZ_"},   {PE_TYPE_HVCOORDSYS, "PE_HVC_"}, {PE_TYPE_DATUM, "PE_D_"},
      {PE_TYPE_VDATUM, "PE_VERTD_"},   {PE_TYPE_GEOGTRAN, "PE_GT_"},    {PE_TYPE_VERTTRAN, "PE_VT_"},
      {PE_TYPE_LINUNIT, "PE_U_"},      {PE_TYPE_ANGUNIT, "PE_U_"},      {PE_TYPE_AREAUNIT, "PE_AU_"},
      {PE_TYPE_PRIMEM, "PE_PM_"},      {PE_TYPE_SPHEROID, "PE_S_"},     {PE_TYPE_METHOD, "PE_MTH_"},
      {PE_TYPE_HTMETHOD, "PE_HTMTH_"}, {PE_TYPE_VTMETHOD, "PE_VTMTH_"}, {PE_TYPE_PROJECTION, "PE_PRJ_"},
      {PE_TYPE_PARAMETER, "PE_PAR_"},
  };
  // Builds one name word by word. With prefix "PE_PCS_", "NAD83 / UTM zone 10N" gives the words
  // NAD83, UTM, ZONE and 10N, ZONE is dropped, and the result is "PE_PCS_NAD83_UTM_10N".
  auto macro = [](const char* prefix, const char* name) {
    if (std::strncmp(name, "GCS_", 4) == 0) name += 4;
    // Tested on what the first step left, so both prefixes can come off one name.
    if (std::strncmp(name, "D_", 2) == 0) name += 2;
    std::string out = prefix;
    std::string word;
    auto flush = [&out, &word]() {
      // Empty words are skipped, so a run of separators yields a single "_". The prefix already
      // ends in "_", so the first word gets none. Only the whole word is dropped: "ZONES" would
      // stay.
      if (!word.empty() && word != "ZONE") out += (out.back() == '_' ? "" : "_") + word;
      word.clear();
    };
    for (const char* p = name; *p != 0; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      // Explicit ranges keep this independent of the locale; any byte outside ASCII letters and
      // digits separates words.
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        word += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      else
        flush();
    }
    // The last word has no separator after it and would otherwise be lost.
    flush();
    return out;
  };
  // Reserving room for every source means the elements do not move while the list is filled.
  defstrings_.reserve(sizeof sources / sizeof sources[0]);
  for (const Source& s : sources) {
    defstrings_.push_back({s.type, s.prefix, {}, {}, {}});
    Defstring_type& d = defstrings_.back();
    auto add = [&](int32_t code, const char* name) { d.main.push_back({code, keep_(macro(s.prefix, name))}); };
    const Type_tables* t = nullptr;
    for (const Type_tables& tt : per_type_)
      if (tt.type == s.type) t = &tt;
    // Registry types have no data rows, so their count is 0 and their names come from the engine's
    // lists in the switch below.
    if (t != nullptr && t->data_tbl.count > 0) {
      const auto* base = static_cast<const char*>(t->data_tbl.rows);
      for (int32_t i = 0; i < t->data_tbl.count; ++i) {
        const char* row = base + static_cast<size_t>(i) * static_cast<size_t>(t->data_tbl.row_size);
        const char* name;
        int32_t code;
        // Reads name and code by position, without knowing the row type. Every row type in a data
        // table must therefore start with the name pointer, followed directly by the 32-bit code.
        std::memcpy(&name, row, sizeof name);
        std::memcpy(&code, row + sizeof name, sizeof code);
        add(code, name);
      }
    }
    switch (s.type) {
      case PE_TYPE_METHOD:
        for (int i = 0; i < pe_methlist_count(); ++i)
          add(pe_methlist_from_indx(i)->code, pe_methlist_from_indx(i)->name);
        break;
      case PE_TYPE_HTMETHOD:
        for (int i = 0; i < pe_htmethlist_count(); ++i)
          add(pe_htmethlist_from_indx(i)->code, pe_htmethlist_from_indx(i)->name);
        break;
      case PE_TYPE_VTMETHOD:
        for (int i = 0; i < pe_vtmethlist_count(); ++i)
          add(pe_vtmethlist_from_indx(i)->code, pe_vtmethlist_from_indx(i)->name);
        break;
      case PE_TYPE_PROJECTION:
        for (int i = 0; i < pe_projlist_count(); ++i)
          add(pe_projlist_from_indx(i)->code, pe_projlist_from_indx(i)->name);
        break;
      case PE_TYPE_PARAMETER:
        for (int i = 0; i < pe_parmlist_tbl_cnt; ++i)
          add(static_cast<int32_t>(pe_parmlist_tbl[i].code), pe_parmlist_tbl[i].name);
        break;
      default:
        break;
    }
    for (const Former_name& f : former_names_)
      if (f.type == s.type) d.extra.push_back({f.code, f.name});
    // Of rows with one name, the lowest code stays.
    for (std::vector<pe_obj_defstring_t>* v : {&d.main, &d.extra}) {
      // Two stable sorts in a row: after this one by code, the sort by name keeps equal names in
      // code order and drops all but the first. If codes 200 and 100 both give one name, 100
      // stays.
      std::stable_sort(v->begin(), v->end(),
                       [](const pe_obj_defstring_t& a, const pe_obj_defstring_t& b) { return a.code < b.code; });
      sort_unique_by_keys_(v, [](const pe_obj_defstring_t& e) { return exact_key_(e.name); });
    }
  }
  // A separate loop, because the addresses taken here need the finished list and the sorted
  // vectors.
  size_t n = 0;
  for (Defstring_type& d : defstrings_) {
    d.table = {d.main.data(), static_cast<int32_t>(d.main.size()), d.extra.data(),
               static_cast<int32_t>(d.extra.size())};
    defstring_master_[n++] = {d.type, &d.table, d.prefix};
  }
}

// The tables, built once at first use and never freed (the engine may still
// read synonyms while the process exits); null while they cannot be built,
// which a later call tries again.
const Tables* tables_() noexcept {
  return guarded_call(nullptr, "pe_db_builtin_tables", static_cast<const Tables*>(nullptr), [] {
    // The language runs this initialiser once, and threads arriving meanwhile wait for it. If the
    // constructor throws, the variable stays uninitialised, which is what lets a later call try
    // again. A plain pointer has no destructor to run at exit.
    static const Tables* const tables = new Tables();
    return tables;
  });
}

// What the accessors hand out while the tables cannot be built: tables of
// no rows, each ended where its readers stop (type 0, count 0).
const pe_db_builtin_type_t kNo_types_[1] = {};
const pe_db_builtin_mda_t kNo_metadata_[1] = {};
const pe_db_builtin_defstring_t kNo_defstrings_[1] = {};
const pe_obj_desc_tbl_t kNo_descriptions_ = {};
const pe_obj_prjs_tbl_t kNo_folders_ = {};
const pe_obj_areacode_tbl_t kNo_areas_ = {};

// Null means the tables could not be built, whereas a type that merely has no synonyms gives a
// table with count 0.
const pe_synonym_tbl_t* synonyms_(int type) noexcept {
  const Tables* t = tables_();
  return t != nullptr ? t->synonyms(type) : nullptr;
}

}  // namespace

extern "C" {

// Once the tables exist, every call returns the same pointer. The empty fallback is not final: a
// later call may succeed, so callers should ask again rather than keep it.
const pe_db_builtin_type_t* pe_db_builtin_type_tbl_rtn(void) {
  const Tables* t = tables_();
  return t != nullptr ? t->types() : kNo_types_;
}
const pe_db_builtin_mda_t* pe_db_builtin_mda_tbl_rtn(void) {
  const Tables* t = tables_();
  return t != nullptr ? t->metadata() : kNo_metadata_;
}
const pe_db_builtin_defstring_t* pe_db_builtin_defstring_tbl_rtn(void) {
  const Tables* t = tables_();
  return t != nullptr ? t->defstrings() : kNo_defstrings_;
}
const pe_obj_desc_tbl_t* pe_obj_desc_tbl_rtn(void) {
  const Tables* t = tables_();
  return t != nullptr ? t->descriptions() : &kNo_descriptions_;
}
const pe_obj_prjs_tbl_t* pe_obj_prjs_tbl_rtn(void) {
  const Tables* t = tables_();
  return t != nullptr ? t->folders() : &kNo_folders_;
}
const pe_obj_areacode_tbl_t* pe_obj_areacode_tbl_rtn(void) {
  const Tables* t = tables_();
  return t != nullptr ? t->areas() : &kNo_areas_;
}

const pe_db_builtin_type_t* pe_db_builtin_type_lookup(int type) {
  const pe_db_builtin_type_t* t = pe_db_builtin_type_tbl_rtn();
  // Geographic systems are the first entry, so no search is needed; the test for 0 catches the
  // fallback table, whose first entry is already the end.
  if (type == PE_TYPE_GEOGCS) return t->type != 0 ? t : nullptr;
  // The closing zero entry ends the walk, so asking for type 0 or an unknown type gives null.
  for (; t->type != 0; ++t)
    if (static_cast<int>(t->type) == type) return t;
  return nullptr;
}

// One function without arguments for each type in kTypes_, all going through synonyms_, so each of
// them can return null. A type added to kTypes_ needs its own line here to be reachable this way.
const pe_synonym_tbl_t* pe_obj_geogcs_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_GEOGCS); }
const pe_synonym_tbl_t* pe_obj_projcs_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_PROJCS); }
const pe_synonym_tbl_t* pe_obj_geoxyzcs_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_GEOXYZCS); }
const pe_synonym_tbl_t* pe_obj_vertcs_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_VERTCS); }
const pe_synonym_tbl_t* pe_obj_hvcoordsys_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_HVCOORDSYS); }
const pe_synonym_tbl_t* pe_obj_datum_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_DATUM); }
const pe_synonym_tbl_t* pe_obj_vdatum_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_VDATUM); }
const pe_synonym_tbl_t* pe_obj_geogtran_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_GEOGTRAN); }
const pe_synonym_tbl_t* pe_obj_linunit_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_LINUNIT); }
const pe_synonym_tbl_t* pe_obj_angunit_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_ANGUNIT); }
const pe_synonym_tbl_t* pe_obj_primem_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_PRIMEM); }
const pe_synonym_tbl_t* pe_obj_spheroid_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_SPHEROID); }
const pe_synonym_tbl_t* pe_obj_method_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_METHOD); }
const pe_synonym_tbl_t* pe_obj_htmethod_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_HTMETHOD); }
const pe_synonym_tbl_t* pe_obj_projection_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_PROJECTION); }
const pe_synonym_tbl_t* pe_obj_parameter_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_PARAMETER); }
const pe_synonym_tbl_t* pe_obj_verttran_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_VERTTRAN); }
const pe_synonym_tbl_t* pe_obj_vtmethod_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_VTMETHOD); }
const pe_synonym_tbl_t* pe_obj_areaunit_synonym_tbl_rtn(void) { return synonyms_(PE_TYPE_AREAUNIT); }

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
