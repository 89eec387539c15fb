/*
 * Turns the text entries of coordinate-system object tables into binary database records and back,
 * with one load and one save routine per table type. A loader wraps its tokens in an
 * Objedit_entries_entry_, which skips an optional keyword, stores values at fixed record offsets
 * and reports failed checks, so one pass can report several faults before it returns -1. Loaders
 * need records whose parameter slots start at zero, since a filled slot counts as a duplicate. A
 * save routine collects fields in a Writer_, whose destructor puts out the text. Saves return
 * nothing: an exception sets a per-thread flag that objedit_save_failed reads and clears.
 */
#include "projection/factory/objedit_entries.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/core/methlist.h"
#include "projection/core/object_types.h"
#include "projection/core/parameter_codes.h"
#include "projection/core/parmlist.h"
#include "projection/core/projlist.h"
#include "projection/errors/guard.h"
#include "projection/factory/dbrec.h"
#include "projection/factory/factory.h"
#include "projection/support/numbers.h"
#include "projection/tables/name_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr int kDataset_parameter_ = Parm::Dataset.code;
constexpr int kVertical_shift_ = Parm::Vertical_Shift.code;
constexpr int kDirection_ = Parm::Direction.code;
constexpr int kName_size_ = PE_DBREC_NAME_LEN;  // names keep 79 characters
// A count of pe_uchar units, not bytes. The load and the save of a field must pass the same count,
// as it sets how much of the record they handle.
constexpr int kAbbr_units_ = 16;
constexpr int kFolder_units_ = 256;

// Data offsets not shared with the record layout of the built-in tables.
constexpr int kChg_new_ = 4;
// Can share its offset with kChg_new_ because a record holds either a code change or a
// deprecation.
constexpr int kDep_status_ = 4;

// One entry being read: its values after the optional keyword, and the
// reports of its failed checks.
class Objedit_entries_entry_ {
 public:
  Objedit_entries_entry_(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens, const char* where,
                         pe_err_t* err)
      : element_(element), type_(type), tokens_(tokens), where_(where != nullptr ? where : ""), err_(err) {
    const int fields = tokens != nullptr ? tokens->count : 0;
    const int keyword_type = fields > 0 ? pe_name_to_type(pe_str_token_get(tokens, 0, "")) : 0;
    // The first token is a keyword when it names a type within this table's bits. GEOGCS followed
    // by five fields gives 6 tokens, keyword_ 1 and values_ 5; the same entry without it gives 5
    // tokens, 0 and 5, so value(i) means the same field in both forms. A first field that happens
    // to spell the type's name is taken for the keyword too.
    keyword_ = (static_cast<uint32_t>(keyword_type) & type) != 0 ? 1 : 0;
    values_ = fields - keyword_;
  }

  int values() const { return values_; }
  const char* value(int i) const { return pe_str_token_get(tokens_, keyword_ + i, ""); }
  unsigned char* data() const { return element_->data; }
  uint32_t type() const { return type_; }
  bool ok() const { return ok_; }
  int result() const { return ok_ ? 0 : -1; }

  // The count check every entry starts with; false after reporting 103.
  bool counts(std::initializer_list<int> allowed, bool or_more = false) {
    // With or_more a single number acts as a minimum: {5} with true accepts 5, 6 or 20 values,
    // while {3, 6} without it accepts just those two counts.
    for (int n : allowed)
      if (values_ == n || (or_more && values_ > n)) return true;
    fail_d(103, values_ + 2 * keyword_ - 1);
    return false;
  }

  // The severity changes the report alone: a warning clears ok_ just as an error does, so result()
  // is -1 for it too.
  void fail_d(int number, int value, int severity = PE_ERR_ERROR) {
    pe_err_arg(err_, severity, PE_ERR_CLASS_OBJEDIT, number, where_, 'd', value);
    ok_ = false;
  }
  void fail_s(int number, const char* text) {
    pe_err_arg(err_, PE_ERR_ERROR, PE_ERR_CLASS_OBJEDIT, number, where_, 's', text != nullptr ? text : "");
    ok_ = false;
  }
  void fail(int number, int severity = PE_ERR_ERROR) {
    pe_err_set(err_, severity, PE_ERR_CLASS_OBJEDIT, number, where_);
    ok_ = false;
  }

  // A code field: its code, with the type bits of that code in *bits.
  int code(int i, int* bits) const {
    int b = 0;
    // The type bits let a caller check that the code belongs to the table its field refers to.
    // Callers that pass null for projection, method and parameter codes look the code up in a
    // registry instead.
    const int c = pe_factory_defstring_to_int(&b, value(i));
    if (bits != nullptr) *bits = b;
    return c;
  }

  // A unit code at value i stored at offset: a unit of the other kind is
  // 124, anything else not of the wanted kind is missing_error.
  void unit(int i, int wanted, int other, int missing_error, int offset) {
    int bits = 0;
    // Stored before the checks, as in own_code and reference: a failed entry leaves the rejected
    // value in its record, so callers must go by the result and not by the data.
    pe_dbdata_put_int(data(), offset, code(i, &bits));
    // The opposite kind is tested first, by equality. In a geogcs a linear unit therefore gives
    // 124, while a datum code in the same place gives missing_error, which is 211 there.
    if (bits == other)
      fail_s(124, value(i));
    else if ((bits & wanted) == 0)
      fail_s(missing_error, value(i));
  }

  // The entry's own code at value i, which must meet mask (101 with the
  // integer or with the text); stored at data offset offset.
  int own_code(int i, uint32_t mask, bool integer_argument, int offset = PE_DBREC_CODE) {
    int bits = 0;
    const int c = code(i, &bits);
    if ((static_cast<uint32_t>(bits) & mask) == 0) {
      if (integer_argument)
        fail_d(101, c);
      else
        fail_s(101, value(i));
    }
    pe_dbdata_put_int(data(), offset, c);
    return c;
  }

  // A reference code at value i meeting mask, else the report number (with
  // the text); 0 passes when zero is allowed. Stored at offset.
  int reference(int i, uint32_t mask, int number, int offset, bool zero_allowed = false) {
    int bits = 0;
    const int c = code(i, &bits);
    // Zero passes the mask just where the caller allows it, for a reference that may be left
    // unset. A nonzero code of the wrong type is reported but still returned, so a caller that
    // tests the result for 0 does not report the same field twice.
    if (!(zero_allowed && c == 0) && (static_cast<uint32_t>(bits) & mask) == 0) fail_s(number, value(i));
    pe_dbdata_put_int(data(), offset, c);
    return c;
  }

  void name(int i) { pe_strncpy(element_->name, value(i), kName_size_); }
  double number(int i) const { return pe_atod(value(i)); }
  void utext(int i, int offset, int units) const {
    // The buffer is zeroed over its full length, so a short text is followed by zeros in what is
    // handed to the record. The allocation can throw, which is why the loaders that use this run
    // inside guarded_call.
    std::vector<pe_uchar> wide(static_cast<size_t>(units), 0);
    pe_str_utf8_to_uni(wide.data(), value(i), units);
    pe_dbdata_put_utext(data(), offset, wide.data(), units);
  }

 private:
  pe_db_ff_data_t* element_;
  uint32_t type_;
  const pe_str_token_rec* tokens_;
  const char* where_;
  pe_err_t* err_;
  int keyword_ = 0;
  int values_ = 0;
  bool ok_ = true;
};

// Null arguments end a load with -1 and no report, before an entry object could reach through
// them.
bool ready_(pe_db_ff_data_t* element, const pe_str_token_rec* tokens) {
  return element != nullptr && tokens != nullptr;
}

// NaN and infinity fail every range check of the entries.
bool positive_(double v) { return std::isfinite(v) && v > 0; }

// Unit items and parameter pairs after the fixed fields of a projcs or
// vertcs entry. parameter_ok tells whether a registry row may appear.
struct Items_ {
  int unit_offset;
  int parms_offset;
  // Stays readable after read_items_, so that the loader can report 121 when no linear unit
  // appeared.
  bool found_unit = false;
};

// Tells items apart by the type bits of their codes: a unit stands alone, other codes open a pair
// of code and value, so the unit may come before, between or after the pairs. With first 4 and 9
// values, a pair at 4-5, the unit at 6 and a pair at 7-8 is as good as the unit at 4 and pairs at
// 5-6 and 7-8. A bad item is reported and the walk goes on, except after a code without a value.
void read_items_(Objedit_entries_entry_& e, int first, Items_& items,
                 bool (*accept)(const pe_parmlist_t* row, int code), bool vertical) {
  for (int i = first; i < e.values(); ++i) {
    int bits = 0;
    const int c = e.code(i, &bits);
    // An angular unit takes up one value, as a linear one does, so the walk resumes at the next
    // item. found_unit is not set by it: an entry with this unit alone reports 121 as well.
    if (bits == PE_TYPE_ANGUNIT) {
      e.fail_s(124, e.value(i));
      continue;
    }
    if (bits == PE_TYPE_LINUNIT) {
      // The first linear unit is kept; a further one is reported as 130 and leaves the stored code
      // alone.
      if (items.found_unit)
        e.fail_s(130, e.value(i));
      else
        pe_dbdata_put_int(e.data(), items.unit_offset, c);
      items.found_unit = true;
      continue;
    }
    // A pair needs value(i + 1). With 8 values, a lone code at index 7 has none, and nothing is
    // left to read after it.
    if (i + 1 >= e.values()) {
      e.fail_s(116, e.value(i));
      break;
    }
    const pe_parmlist_t* row = pe_parmlist_from_code(c);
    const char* text = e.value(i);
    const double value = e.number(i + 1);
    // Steps over the pair's value before the checks, so a rejected pair is skipped whole.
    // Otherwise its number would be read as the code of the next item.
    ++i;
    // An unknown code is 218 in a projcs. In a vertcs it falls through to 110, where the null test
    // comes first so that accept does not receive a null row.
    if (!vertical && row == nullptr) {
      e.fail_s(218, text);
      continue;
    }
    if (row == nullptr || !accept(row, c)) {
      e.fail_s(110, text);
      continue;
    }
    const int slot = vertical ? pe_parmlist_index_from_code(c) : row->index;
    // A nonzero code marks a slot as taken, which catches a repeated parameter and keeps its first
    // value. A slot outside 0 to PE_PARM_MAX - 1 gives the same report, and the test for it must
    // stay ahead of the record access.
    if (slot < 0 || slot >= PE_PARM_MAX || pe_dbdata_parm_code(e.data(), items.parms_offset, slot) != 0) {
      e.fail_s(107, text);
      continue;
    }
    pe_dbdata_put_parm(e.data(), items.parms_offset, slot, c, value);
  }
}

// Parameter pairs of a geogtran or verttran entry from value first on; the
// dataset name goes to dataset_offset.
void read_pairs_(Objedit_entries_entry_& e, int first, int parms_offset, int dataset_offset, int object_mask) {
  // Callers check the parity first, so the walk covers whole pairs: with first 5 and 9 values it
  // takes 5-6 and 7-8. A rejected pair does not stop the ones after it from being read.
  for (int i = first; i + 1 < e.values(); i += 2) {
    const int c = e.code(i, nullptr);
    const pe_parmlist_t* row = pe_parmlist_from_code(c);
    if (row == nullptr) {
      e.fail_s(218, e.value(i));
      continue;
    }
    if ((row->types & object_mask) == 0) {
      e.fail_s(110, e.value(i));
      continue;
    }
    // The dataset is a text, so it goes to a name field of its own and not to a slot, which holds
    // a number. It passes by the slot check below, and of two datasets the later one stays.
    if (c == kDataset_parameter_) {
      pe_strncpy(reinterpret_cast<char*>(e.data() + dataset_offset), e.value(i + 1), kName_size_);
      continue;
    }
    const int slot = row->index;
    // The same rule for taken slots as in read_items_, but reported as 128.
    if (slot < 0 || slot >= PE_PARM_MAX || pe_dbdata_parm_code(e.data(), parms_offset, slot) != 0) {
      e.fail_s(128, e.value(i));
      continue;
    }
    pe_dbdata_put_parm(e.data(), parms_offset, slot, c, e.number(i + 1));
  }
}

// A transformation entry has a fixed part of fixed values and pairs after
// it; the wrong parity reports 109 with the pair count the fields imply.
bool pairs_parity_(Objedit_entries_entry_& e, int fixed) {
  // For a geogtran fixed is 5: 8 values leave 3 after the fixed part, so 109 carries (9 - 6) / 2 =
  // 1 and the caller skips read_pairs_.
  if ((e.values() - fixed) % 2 == 0) return true;
  e.fail_d(109, (e.values() + 1 - (fixed + 1)) / 2);
  return false;
}

// Accepts two lengths: code, name and factor alone, or these with the texts after them.
// fixed_extra is 3 for angular units (display, plural, abbreviation) and 4 for linear and area
// units, which add a reference unit, so the long forms have 6 and 7 values. The short form leaves
// the record's text and reference fields as they were.
int load_unit_(Objedit_entries_entry_& e, int fixed_extra, uint32_t reference_mask) {
  if (!e.counts({3, 3 + fixed_extra})) return -1;
  e.own_code(0, e.type(), true);
  e.name(1);
  const double factor = e.number(2);
  pe_dbdata_put_double(e.data(), PE_DBREC_UNIT_FACTOR, factor);
  if (e.values() > 3) {
    e.utext(3, PE_DBREC_UNIT_DISPLAY, PE_DBREC_NAME_LEN);
    e.utext(4, PE_DBREC_UNIT_PLURAL, PE_DBREC_NAME_LEN);
    e.utext(5, PE_DBREC_UNIT_ABBR, kAbbr_units_);
    // A linear unit refers to an area unit and an area unit to a linear one. 0 means no reference;
    // a code of another type is reported as 124.
    if (reference_mask != 0) e.reference(6, reference_mask, 124, PE_DBREC_UNIT_REFCODE, true);
  }
  if (!positive_(factor)) e.fail_s(113, e.value(2));
  return e.result();
}

// ---- Writing ----

std::string quoted_(const std::string& text) { return "\"" + text + "\""; }

// Bare texts that the reader would split or unquote are quoted, so every
// entry reads back as written.
std::string bare_(const std::string& text) {
  // A dataset named a,b would be read back as two fields without the quotes, and the count of
  // values would no longer be even. A plain name is written as it is.
  if (text.find(',') != std::string::npos || (!text.empty() && (text[0] == '"' || text[0] == '\'')))
    return quoted_(text);
  return text;
}

std::string number_(double v) {
  char buf[32];
  return pe_dtoa(v, buf, 16);
}

std::string decimal_(int code) {
  // Twelve bytes hold the longest int, -2147483648 with its 11 characters, and the terminator.
  char buf[12];
  return pe_itoa(code, buf);
}

// A code under the mask its field is read with: with PE_OBJEDIT_MACRO its
// definition-string name when one of the mask's types has it.
std::string code_(int code, uint32_t mask, uint32_t options) {
  if ((options & PE_OBJEDIT_MACRO) != 0 && code != 0) {
    // Tries the mask's types from the lowest bit up and takes the first that has a name for the
    // code; without one the number is written. The test bit != 0 ends the loop once the shift runs
    // past the top bit, which bit <= mask alone would not do for a mask holding that bit. Code 0
    // skips the search and is written as 0.
    for (uint32_t bit = 1; bit != 0 && bit <= mask; bit <<= 1) {
      if ((mask & bit) == 0) continue;
      char name[PE_DBREC_NAME_LEN];
      if (pe_factory_int_to_defstring(static_cast<int>(bit), code, name) == 0) return name;
    }
  }
  return decimal_(code);
}

std::string utext_(const unsigned char* data, int offset, int units) {
  std::vector<pe_uchar> wide(static_cast<size_t>(units), 0);
  pe_dbdata_get_utext(data, offset, wide.data(), units);
  // The extra byte gives the converter room for its terminator. The resize below drops it again,
  // so a quote added later lands right behind the text and not behind a zero byte.
  std::string utf8(static_cast<size_t>(pe_str_uni_to_utf8_len(wide.data())) + 1, '\0');
  pe_str_uni_to_utf8(&utf8[0], wide.data(), static_cast<int>(utf8.size()));
  utf8.resize(std::strlen(utf8.c_str()));
  return utf8;
}

std::string keyword_text_(uint32_t type) {
  std::string k = pe_type_to_name(static_cast<int>(type));
  // Works in place: source and target are the string's own buffer.
  pe_strupper(&k[0], k.c_str());
  return k;
}

// Set when a save routine of this thread could not write its entry.
thread_local bool save_failed_ = false;

// Runs a save routine's body; one that throws marks the save failed.
template <class Body>
void guarded_save_(const char* function, Body&& body) noexcept {
  // Save routines have no error record, hence the null. A body that returns early because
  // writable_ is false counts as a success: nothing is written and the flag stays as it was.
  if (!guarded_call(nullptr, function, false, [&] {
        body();
        return true;
      }))
    save_failed_ = true;
}

// An entry being written: its lines of the continued form, each one field
// or a pair of fields. The entry goes to the file when the writer ends.
class Writer_ {
 public:
  // The file is borrowed and must stay open until the writer is destroyed, since nothing reaches
  // it earlier. one_line overrides PE_OBJEDIT_ML for code changes and deprecations, whose entries
  // stay on a single line.
  Writer_(FILE* file, uint32_t type, uint32_t options, bool one_line = false)
      : file_(file),
        keyword_(keyword_text_(type)),
        options_(options),
        continued_(!one_line && (options & PE_OBJEDIT_ML) != 0) {}

  void add(const std::string& field) { lines_.push_back(field); }
  // Keeps two fields on the same line in the continued form, so that a parameter's code is not
  // parted from its value. In the one-line form the text is the same as from two add calls.
  void pair(const std::string& a, const std::string& b) { lines_.push_back(a + ", " + b); }
  // Forces the keyword even with PE_OBJEDIT_NONAME.
  void keep_keyword() { keep_keyword_ = true; }
  // Lets a save routine fit a field to the form in use, as save_unit_ does for the abbreviation.
  bool continued() const { return continued_; }

  // Writes the entry, unless its building threw; a write that cannot be
  // built marks the save failed.
  ~Writer_() {
    // Compares with the count taken at construction and not with zero, so a writer made while
    // another exception unwinds still writes its entry. A count that has grown means that building
    // this entry threw and its lines are incomplete.
    if (std::uncaught_exceptions() > uncaught_) return;
    // Destructors are noexcept by default, so an exception that got out of write_ would end the
    // program.
    try {
      write_();
    } catch (...) {
      save_failed_ = true;
    }
  }

 private:
  void write_() {
    // The whole entry is built in memory first, so an allocation that fails leaves no half entry
    // in the file.
    std::string out;
    const bool keyword = keep_keyword_ || (options_ & PE_OBJEDIT_NONAME) == 0;
    if (keyword) out = keyword_;
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (i == 0) {
        if (keyword) out += ", ";
      } else {
        // Fields a and b under keyword K become "K, a, b" on one line. Continued, the line "K, a,
        // " ends in a backslash and b follows on the next, indented by three spaces. The second
        // newline added below then leaves an empty line between entries.
        out += continued_ ? ", \\\n   " : ", ";
      }
      out += lines_[i];
    }
    out += continued_ ? "\n\n" : "\n";
    std::fputs(out.c_str(), file_);
  }

  FILE* file_;
  std::string keyword_;
  uint32_t options_;
  bool continued_;
  bool keep_keyword_ = false;
  std::vector<std::string> lines_;
  int uncaught_ = std::uncaught_exceptions();
};

const unsigned char* data_(const pe_db_ff_data_t* element) { return element->data; }

int get_(const pe_db_ff_data_t* element, int offset) { return pe_dbdata_get_int(element->data, offset); }
double get_double_(const pe_db_ff_data_t* element, int offset) { return pe_dbdata_get_double(element->data, offset); }

// The code and quoted name every definition starts with.
void objedit_entries_head_(Writer_& w, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  // Written under the table's own type, the mask that loaders check this code against, so a name
  // chosen with PE_OBJEDIT_MACRO is one of the right kind.
  w.add(code_(get_(element, PE_DBREC_CODE), type, options));
  w.add(quoted_(element->name));
}

// Goes by slot, so pairs come out in slot order whatever their order was when read. The code and
// not the value tells whether a slot is filled: a parameter with value 0 is still written.
void parameters_(Writer_& w, const pe_db_ff_data_t* element, int parms_offset, uint32_t options) {
  for (int slot = 0; slot < PE_PARM_MAX; ++slot) {
    const int c = pe_dbdata_parm_code(data_(element), parms_offset, slot);
    if (c == 0) continue;
    w.pair(code_(c, PE_TYPE_PARAMETER, options), number_(pe_dbdata_parm_value(data_(element), parms_offset, slot)));
  }
}

// The dataset lives outside the parameter slots, so parameters_ does not write it. An empty name
// leaves the pair out altogether.
void dataset_(Writer_& w, const pe_db_ff_data_t* element, int dataset_offset, uint32_t options) {
  char name[PE_DBREC_NAME_LEN];
  pe_strncpy(name, reinterpret_cast<const char*>(data_(element) + dataset_offset), sizeof name);
  if (name[0] != 0) w.pair(code_(kDataset_parameter_, PE_TYPE_PARAMETER, options), bare_(name));
}

// Writes the long form even for a unit that was read from three values; its unset texts come out
// as empty quotes if the record was zeroed. ref_mask 0 marks the angular unit, which has no
// reference and gets 6 fields where the others get 7, the two long counts load_unit_ accepts.
void save_unit_(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options, uint32_t ref_mask) {
  Writer_ w(file, type, options);
  objedit_entries_head_(w, element, type, options);
  w.add(number_(get_double_(element, PE_DBREC_UNIT_FACTOR)));
  w.add(quoted_(utext_(data_(element), PE_DBREC_UNIT_DISPLAY, PE_DBREC_NAME_LEN)));
  w.add(quoted_(utext_(data_(element), PE_DBREC_UNIT_PLURAL, PE_DBREC_NAME_LEN)));
  const std::string abbr = utext_(data_(element), PE_DBREC_UNIT_ABBR, kAbbr_units_);
  // The angular unit's abbreviation is bare on one line; the others always quoted.
  w.add(ref_mask == 0 && !w.continued() ? bare_(abbr) : quoted_(abbr));
  if (ref_mask != 0) w.add(code_(get_(element, PE_DBREC_UNIT_REFCODE), ref_mask, options));
}

bool writable_(FILE* file, const pe_db_ff_data_t* element) { return file != nullptr && element != nullptr; }

}  // namespace

// Reading clears the flag, so one call answers for the saves since the last one. It must run on
// the thread that did the saving, as other threads have flags of their own. Call it once before a
// batch if an earlier failure may still be pending.
bool objedit_save_failed() noexcept {
  const bool failed = save_failed_;
  save_failed_ = false;
  return failed;
}

extern "C" {

// ---- Definitions ----

int pe_db_objedit_load_geogcs(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                              const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  // A wrong count ends the load here, because the indexes below would no longer stand for the
  // fields they are meant to read. Later faults let it go on, to gather further reports.
  if (!e.counts({5})) return -1;
  e.own_code(0, type, true);
  e.name(1);
  e.reference(2, PE_TYPE_DATUM, 206, PE_DBREC_GEOGCS_DATUM);
  e.reference(3, PE_TYPE_PRIMEM, 213, PE_DBREC_GEOGCS_PRIMEM);
  e.unit(4, PE_TYPE_ANGUNIT, PE_TYPE_LINUNIT, 211, PE_DBREC_GEOGCS_UNIT);
  return e.result();
}

void pe_db_objedit_save_geogcs(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  // The strings and the line vector can throw. guarded_save_ keeps that from crossing the extern
  // "C" boundary and turns it into the thread's failure flag.
  guarded_save_("pe_db_objedit_save_geogcs", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    objedit_entries_head_(w, element, type, options);
    w.add(code_(get_(element, PE_DBREC_GEOGCS_DATUM), PE_TYPE_DATUM, options));
    w.add(code_(get_(element, PE_DBREC_GEOGCS_PRIMEM), PE_TYPE_PRIMEM, options));
    w.add(code_(get_(element, PE_DBREC_GEOGCS_UNIT), PE_TYPE_ANGUNIT, options));
  });
}

int pe_db_objedit_load_projcs(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                              const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  // Four fixed fields and at least one item, which has to be the unit; parameter pairs add to
  // that.
  if (!e.counts({5}, true)) return -1;
  e.own_code(0, type, false);
  e.name(1);
  e.reference(2, PE_TYPE_GEOGCS, 203, PE_DBREC_PROJCS_GEOGCS);
  const int projection = e.code(3, nullptr);
  pe_dbdata_put_int(e.data(), PE_DBREC_PROJCS_PROJECTION, projection);
  // A projection is checked against its registry and not by type bits. An unknown one is still
  // stored, and the items after it are still read and checked.
  if (pe_projlist_from_code(projection) == nullptr) e.fail_s(217, e.value(3));
  Items_ items{PE_DBREC_PROJCS_UNIT, PE_DBREC_PROJCS_PARMS};
  read_items_(
      e, 4, items, [](const pe_parmlist_t* row, int) { return (row->types & PE_PARM_PROJCS) != 0; }, false);
  if (!items.found_unit) e.fail(121);
  return e.result();
}

void pe_db_objedit_save_projcs(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_projcs", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    objedit_entries_head_(w, element, type, options);
    w.add(code_(get_(element, PE_DBREC_PROJCS_GEOGCS), PE_TYPE_GEOGCS, options));
    w.add(code_(get_(element, PE_DBREC_PROJCS_PROJECTION), PE_TYPE_PROJECTION, options));
    // The unit comes ahead of the pairs here, while read_items_ takes it in other places too. An
    // entry that is read and saved again may therefore come out in another order with the same
    // content.
    w.add(code_(get_(element, PE_DBREC_PROJCS_UNIT), PE_TYPE_LINUNIT, options));
    parameters_(w, element, PE_DBREC_PROJCS_PARMS, options);
  });
}

int pe_db_objedit_load_vertcs(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                              const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  // Three fixed fields and at least the unit. An entry of exactly four values passes this check
  // but fails further down for its two missing parameters.
  if (!e.counts({4}, true)) return -1;
  e.own_code(0, type, false);
  e.name(1);
  e.reference(2, PE_TYPE_HVDATUM, 208, PE_DBREC_VERTCS_DATUM);
  Items_ items{PE_DBREC_VERTCS_UNIT, PE_DBREC_VERTCS_PARMS};
  // Accepts by code and not by the row's types: the vertical shift and the direction are the two
  // parameters a vertcs can hold.
  read_items_(
      e, 3, items, [](const pe_parmlist_t*, int code) { return code == kVertical_shift_ || code == kDirection_; },
      true);
  if (!items.found_unit) e.fail(121);
  const int shift_slot = pe_parmlist_index_from_code(kVertical_shift_);
  const int direction_slot = pe_parmlist_index_from_code(kDirection_);
  // Both parameters are required, and a missing one shows as a slot that does not hold its code
  // once the items are read. The reports are warnings, yet the load returns -1.
  if (pe_dbdata_parm_code(e.data(), PE_DBREC_VERTCS_PARMS, shift_slot) != kVertical_shift_) e.fail(120, PE_ERR_WARNING);
  if (pe_dbdata_parm_code(e.data(), PE_DBREC_VERTCS_PARMS, direction_slot) != kDirection_) e.fail(119, PE_ERR_WARNING);
  return e.result();
}

void pe_db_objedit_save_vertcs(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_vertcs", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    objedit_entries_head_(w, element, type, options);
    w.add(code_(get_(element, PE_DBREC_VERTCS_DATUM), PE_TYPE_HVDATUM, options));
    w.add(code_(get_(element, PE_DBREC_VERTCS_UNIT), PE_TYPE_LINUNIT, options));
    parameters_(w, element, PE_DBREC_VERTCS_PARMS, options);
  });
}

int pe_db_objedit_load_geoxyzcs(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  if (!e.counts({4})) return -1;
  e.own_code(0, type, false);
  e.name(1);
  e.reference(2, PE_TYPE_GEOGCS, 203, PE_DBREC_GEOXYZCS_GEOGCS);
  // The reverse of geogcs: a linear unit is wanted, an angular one gives 124 and other codes give
  // 212.
  e.unit(3, PE_TYPE_LINUNIT, PE_TYPE_ANGUNIT, 212, PE_DBREC_GEOXYZCS_UNIT);
  return e.result();
}

void pe_db_objedit_save_geoxyzcs(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_geoxyzcs", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    objedit_entries_head_(w, element, type, options);
    w.add(code_(get_(element, PE_DBREC_GEOXYZCS_GEOGCS), PE_TYPE_GEOGCS, options));
    w.add(code_(get_(element, PE_DBREC_GEOXYZCS_UNIT), PE_TYPE_LINUNIT, options));
  });
}

int pe_db_objedit_load_hvcoordsys(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                  const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  if (!e.counts({4})) return -1;
  e.own_code(0, type, false);
  e.name(1);
  const int coordsys = e.reference(2, PE_TYPE_COORDSYS, 219, PE_DBREC_HVCOORDSYS_COORDSYS, true);
  const int vertcs = e.reference(3, PE_TYPE_VERTCS, 205, PE_DBREC_HVCOORDSYS_VERTCS, true);
  // Either half may be 0, but not both. The test looks at the returned codes, so a nonzero code of
  // the wrong type reports 219 or 205 without 122 on top.
  if (coordsys == 0 && vertcs == 0) e.fail(122);
  return e.result();
}

void pe_db_objedit_save_hvcoordsys(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_hvcoordsys", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    objedit_entries_head_(w, element, type, options);
    // A half that is unset is written as 0, which the load takes back as unset.
    w.add(code_(get_(element, PE_DBREC_HVCOORDSYS_COORDSYS), PE_TYPE_COORDSYS, options));
    w.add(code_(get_(element, PE_DBREC_HVCOORDSYS_VERTCS), PE_TYPE_VERTCS, options));
  });
}

int pe_db_objedit_load_datum(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens, const char* where,
                             pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  if (!e.counts({3})) return -1;
  e.own_code(0, type, true);
  e.name(1);
  e.reference(2, PE_TYPE_SPHEROID, 214, PE_DBREC_DATUM_SPHEROID);
  return e.result();
}

void pe_db_objedit_save_datum(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_datum", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    objedit_entries_head_(w, element, type, options);
    w.add(code_(get_(element, PE_DBREC_DATUM_SPHEROID), PE_TYPE_SPHEROID, options));
  });
}

int pe_db_objedit_load_vdatum(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                              const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  // A code and a name make up the whole entry; unlike a datum it refers to no spheroid.
  if (!e.counts({2})) return -1;
  e.own_code(0, type, false);
  e.name(1);
  return e.result();
}

void pe_db_objedit_save_vdatum(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_vdatum", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    objedit_entries_head_(w, element, type, options);
  });
}

int pe_db_objedit_load_geogtran(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  if (!e.counts({5}, true)) return -1;
  e.own_code(0, type, true);
  e.name(1);
  e.reference(2, PE_TYPE_GEOGCS, 203, PE_DBREC_GEOGTRAN_GEOGCS1);
  e.reference(3, PE_TYPE_GEOGCS, 203, PE_DBREC_GEOGTRAN_GEOGCS2);
  const int method = e.code(4, nullptr);
  pe_dbdata_put_int(e.data(), PE_DBREC_GEOGTRAN_METHOD, method);
  // As with projections, the registry decides. The pairs are checked even when the method is
  // unknown, since they are matched to geogtran parameters in general and not to those of the
  // method.
  if (pe_methlist_from_code(method) == nullptr) e.fail_s(215, e.value(4));
  // With an odd field too many or too few, codes and values would swap roles from there on, and
  // reading the pairs would give a run of misleading reports.
  if (pairs_parity_(e, 5)) read_pairs_(e, 5, PE_DBREC_GEOGTRAN_PARMS, PE_DBREC_GEOGTRAN_DATASET, PE_PARM_GEOGTRAN);
  return e.result();
}

void pe_db_objedit_save_geogtran(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_geogtran", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    objedit_entries_head_(w, element, type, options);
    w.add(code_(get_(element, PE_DBREC_GEOGTRAN_GEOGCS1), PE_TYPE_GEOGCS, options));
    w.add(code_(get_(element, PE_DBREC_GEOGTRAN_GEOGCS2), PE_TYPE_GEOGCS, options));
    w.add(code_(get_(element, PE_DBREC_GEOGTRAN_METHOD), PE_TYPE_METHOD, options));
    parameters_(w, element, PE_DBREC_GEOGTRAN_PARMS, options);
    // Comes after the slots, though read_pairs_ takes the dataset at the place of any pair.
    dataset_(w, element, PE_DBREC_GEOGTRAN_DATASET, options);
  });
}

int pe_db_objedit_load_verttran(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  if (!e.counts({6}, true)) return -1;
  e.own_code(0, type, false);
  e.name(1);
  int cs_bits = 0;
  // Read with code() and not with reference(), because the type bits are needed again for the
  // method below. 0 means that no coordinate system is given.
  const int coordsys = e.code(2, &cs_bits);
  pe_dbdata_put_int(e.data(), PE_DBREC_VERTTRAN_GEOGCS, coordsys);
  if (coordsys != 0 && (cs_bits & PE_TYPE_COORDSYS) == 0) e.fail_s(219, e.value(2));
  e.reference(3, PE_TYPE_VERTCS, 220, PE_DBREC_VERTTRAN_VERTCS1);
  e.reference(4, PE_TYPE_VERTCS, 221, PE_DBREC_VERTTRAN_VERTCS2);
  const int vtmethod = e.code(5, nullptr);
  pe_dbdata_put_int(e.data(), PE_DBREC_VERTTRAN_VTMETHOD, vtmethod);
  const pe_vtm_vector_t* row = pe_vtmethlist_from_code(vtmethod);
  if (row == nullptr) {
    e.fail_s(222, e.value(5));
  } else if (row->coordsys_type != 0) {
    // A method that names a kind of coordinate system cannot go with 0. The load ends here, ahead
    // of the pairs, so faults in the parameters of such an entry are not reported in the same
    // pass.
    if (coordsys == 0) {
      e.fail(123);
      return -1;
    }
    // coordsys_type is a mask of the kinds the method works with. The report carries the method's
    // text and not that of the coordinate system.
    if ((cs_bits & row->coordsys_type) == 0) {
      e.fail_s(115, e.value(5));
      return -1;
    }
  }
  if (pairs_parity_(e, 6)) read_pairs_(e, 6, PE_DBREC_VERTTRAN_PARMS, PE_DBREC_VERTTRAN_DATASET, PE_PARM_VERTTRAN);
  return e.result();
}

void pe_db_objedit_save_verttran(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_verttran", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    objedit_entries_head_(w, element, type, options);
    w.add(code_(get_(element, PE_DBREC_VERTTRAN_GEOGCS), PE_TYPE_COORDSYS, options));
    w.add(code_(get_(element, PE_DBREC_VERTTRAN_VERTCS1), PE_TYPE_VERTCS, options));
    w.add(code_(get_(element, PE_DBREC_VERTTRAN_VERTCS2), PE_TYPE_VERTCS, options));
    w.add(code_(get_(element, PE_DBREC_VERTTRAN_VTMETHOD), PE_TYPE_VTMETHOD, options));
    parameters_(w, element, PE_DBREC_VERTTRAN_PARMS, options);
    dataset_(w, element, PE_DBREC_VERTTRAN_DATASET, options);
  });
}

int pe_db_objedit_load_angunit(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                               const char* where, pe_err_t* err) {
  // utext allocates, so the body runs under guarded_call: an exception gives -1 and does not leave
  // the extern "C" function. The other loaders that store wide texts do the same.
  return guarded_call(err, "pe_db_objedit_load_angunit", -1, [&]() -> int {
    if (!ready_(element, tokens)) return -1;
    Objedit_entries_entry_ e(element, type, tokens, where, err);
    return load_unit_(e, 3, 0);
  });
}

void pe_db_objedit_save_angunit(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_angunit", [&] {
    if (writable_(file, element)) save_unit_(file, element, type, options, 0);
  });
}

int pe_db_objedit_load_linunit(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                               const char* where, pe_err_t* err) {
  return guarded_call(err, "pe_db_objedit_load_linunit", -1, [&]() -> int {
    if (!ready_(element, tokens)) return -1;
    Objedit_entries_entry_ e(element, type, tokens, where, err);
    return load_unit_(e, 4, PE_TYPE_AREAUNIT);
  });
}

void pe_db_objedit_save_linunit(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_linunit", [&] {
    if (writable_(file, element)) save_unit_(file, element, type, options, PE_TYPE_AREAUNIT);
  });
}

int pe_db_objedit_load_areaunit(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err) {
  return guarded_call(err, "pe_db_objedit_load_areaunit", -1, [&]() -> int {
    if (!ready_(element, tokens)) return -1;
    Objedit_entries_entry_ e(element, type, tokens, where, err);
    return load_unit_(e, 4, PE_TYPE_LINUNIT);
  });
}

void pe_db_objedit_save_areaunit(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_areaunit", [&] {
    if (writable_(file, element)) save_unit_(file, element, type, options, PE_TYPE_LINUNIT);
  });
}

int pe_db_objedit_load_primem(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                              const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  if (!e.counts({3})) return -1;
  e.own_code(0, type, false);
  e.name(1);
  const double longitude = e.number(2);
  pe_dbdata_put_double(e.data(), PE_DBREC_PRIMEM_LONGITUDE, longitude);
  // Written as a negated range test so that NaN, which fails both comparisons, is reported too.
  // 180 and -180 pass, 180.5 does not.
  if (!(longitude >= -180.0 && longitude <= 180.0)) e.fail_s(114, e.value(2));
  return e.result();
}

void pe_db_objedit_save_primem(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_primem", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    objedit_entries_head_(w, element, type, options);
    w.add(number_(get_double_(element, PE_DBREC_PRIMEM_LONGITUDE)));
  });
}

int pe_db_objedit_load_spheroid(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  if (!e.counts({4})) return -1;
  e.own_code(0, type, false);
  e.name(1);
  const double axis = e.number(2);
  const double inverse = e.number(3);
  pe_dbdata_put_double(e.data(), PE_DBREC_SPHEROID_AXIS, axis);
  // The entry gives the inverse flattening and the record keeps the flattening: 250 is stored as
  // 0.004. Values up to 1 are stored as they are, which spares a division by 0 for a sphere.
  pe_dbdata_put_double(e.data(), PE_DBREC_SPHEROID_FLATTENING, inverse > 1.0 ? 1.0 / inverse : inverse);
  if (!positive_(axis)) e.fail_s(111, e.value(2));
  // Accepts 0 for a sphere, or a finite value from 1 up. 0.5, negative numbers and NaN give 112,
  // and so does infinity, whose stored flattening would otherwise pass for that of a sphere.
  if (!(inverse == 0.0 || (inverse >= 1.0 && std::isfinite(inverse)))) e.fail_s(112, e.value(3));
  return e.result();
}

void pe_db_objedit_save_spheroid(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_spheroid", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    objedit_entries_head_(w, element, type, options);
    w.add(number_(get_double_(element, PE_DBREC_SPHEROID_AXIS)));
    const double f = get_double_(element, PE_DBREC_SPHEROID_FLATTENING);
    // Undoes the load's inversion: 0.004 is written as 250. A flattening too close to zero is
    // written as it stands, so a sphere comes out as 0 and not as infinity.
    w.add(number_(std::fabs(f) > Common::negligible ? 1.0 / f : f));
  });
}

int pe_db_objedit_load_metadata(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  if (!e.counts({11})) return -1;
  const int object_type = pe_name_to_type(e.value(1));
  if (object_type == 0) {
    // Without a type there is no mask for own_code, and a mask of 0 would reject whatever code is
    // given. So 104 is the one report for both fields and the code is stored unchecked.
    e.fail_s(104, e.value(1));
    pe_dbdata_put_int(e.data(), PE_DBREC_CODE, e.code(0, nullptr));
  } else {
    // The code has to belong to the type named in the entry, not to the type of the table being
    // read.
    e.own_code(0, static_cast<uint32_t>(object_type), false);
  }
  pe_dbdata_put_int(e.data(), PE_DBREC_OBJTYPE, object_type);
  e.name(2);
  // Seven doubles lie 8 bytes apart: value 3 goes to the start of the block and value 9 to 48
  // bytes after it. They are stored without a range check.
  for (int i = 0; i < 7; ++i) pe_dbdata_put_double(e.data(), PE_DBREC_METADATA_EXTENT + 8 * i, e.number(3 + i));
  pe_dbdata_put_int(e.data(), PE_DBREC_METADATA_AREA, pe_atoi(e.value(10)));
  return e.result();
}

void pe_db_objedit_save_metadata(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_metadata", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    const int object_type = get_(element, PE_DBREC_OBJTYPE);
    w.add(code_(get_(element, PE_DBREC_CODE), static_cast<uint32_t>(object_type), options));
    w.add(pe_type_to_name(object_type));
    w.add(quoted_(element->name));
    // Reads the block with the same 8-byte steps as the load. The first four numbers go out as two
    // pairs, which keeps each pair on one line in the continued form.
    auto value = [element](int i) { return number_(get_double_(element, PE_DBREC_METADATA_EXTENT + 8 * i)); };
    w.pair(value(0), value(1));
    w.pair(value(2), value(3));
    for (int i = 4; i < 7; ++i) w.add(value(i));
    w.add(decimal_(get_(element, PE_DBREC_METADATA_AREA)));
  });
}

int pe_db_objedit_load_areainfo(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err) {
  return guarded_call(err, "pe_db_objedit_load_areainfo", -1, [&]() -> int {
    if (!ready_(element, tokens)) return -1;
    Objedit_entries_entry_ e(element, type, tokens, where, err);
    if (!e.counts({4})) return -1;
    const int object_type = pe_name_to_type(e.value(1));
    // Compared by equality, so three single types pass. Another type gives 115, and its code is
    // then stored without a check of its own.
    const bool coordsys =
        object_type == PE_TYPE_GEOGCS || object_type == PE_TYPE_PROJCS || object_type == PE_TYPE_VERTCS;
    if (!coordsys) {
      e.fail_s(115, e.value(1));
      pe_dbdata_put_int(e.data(), PE_DBREC_CODE, e.code(0, nullptr));
    } else {
      e.own_code(0, static_cast<uint32_t>(object_type), false);
    }
    pe_dbdata_put_int(e.data(), PE_DBREC_OBJTYPE, object_type);
    e.utext(2, PE_DBREC_AREAINFO_NAME, PE_DBREC_NAME_LEN);
    e.utext(3, PE_DBREC_AREAINFO_FOLDER, kFolder_units_);
    return e.result();
  });
}

void pe_db_objedit_save_areainfo(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_areainfo", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    const int object_type = get_(element, PE_DBREC_OBJTYPE);
    w.add(code_(get_(element, PE_DBREC_CODE), static_cast<uint32_t>(object_type), options));
    w.add(quoted_(pe_type_to_name(object_type)));
    w.add(quoted_(utext_(data_(element), PE_DBREC_AREAINFO_NAME, PE_DBREC_NAME_LEN)));
    w.add(quoted_(utext_(data_(element), PE_DBREC_AREAINFO_FOLDER, kFolder_units_)));
  });
}

// ---- Code changes, deprecations, synonyms ----

int pe_db_objedit_load_codechange(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                  const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  if (!e.counts({2})) return -1;
  e.own_code(0, type, false, PE_DBREC_CODE);
  // The new code must be of the same type as the old one. When both are wrong, 101 is reported
  // twice, with the text of each.
  e.own_code(1, type, false, kChg_new_);
  return e.result();
}

void pe_db_objedit_save_codechange(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_codechange", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options, true);
    char old_code[16];
    // Pads to six columns, so 4326 gets two leading spaces and the old codes line up. It is a
    // number even with PE_OBJEDIT_MACRO, while the new code follows that option. The longest int
    // has 11 characters and fits the buffer.
    std::snprintf(old_code, sizeof old_code, "%6d", get_(element, PE_DBREC_CODE));
    w.add(old_code);
    w.add(code_(get_(element, kChg_new_), type, options));
  });
}

int pe_db_objedit_load_deprecated(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                  const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  if (!e.counts({2})) return -1;
  e.own_code(0, type, false);
  const int status = pe_string_to_status(e.value(1));
  pe_dbdata_put_int(e.data(), kDep_status_, status);
  // A text that yields 0 or a negative status is reported after the status has been stored.
  if (status <= 0) e.fail_s(134, e.value(1));
  return e.result();
}

void pe_db_objedit_save_deprecated(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_deprecated", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options, true);
    w.add(code_(get_(element, PE_DBREC_CODE), type, options));
    // A status that its name does not give back (one with the do-not-use
    // flag among others) is written as its number.
    const int status = get_(element, kDep_status_);
    const char* name = pe_status_to_string(status);
    w.add(*name != 0 && pe_string_to_status(name) == status ? std::string(name) : decimal_(status));
  });
}

int pe_db_objedit_load_synonym(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                               const char* where, pe_err_t* err) {
  if (!ready_(element, tokens)) return -1;
  Objedit_entries_entry_ e(element, type, tokens, where, err);
  if (!e.counts({3}, true)) return -1;
  // Maps values to record fields. Index 2 is left out because the flag is read on its own below.
  // An entry of three values has no authority at index 3, and value() then falls back on an empty
  // text.
  const struct {
    int value, offset, size;
  } texts[3] = {{0, PE_DBREC_SYN_NAME, PE_DBREC_NAME_LEN},
                {1, PE_DBREC_SYN_OBJECT, PE_DBREC_NAME_LEN},
                {3, PE_DBREC_SYN_AUTHORITY, PE_DBREC_SYN_AUTH_LEN}};
  for (const auto& t : texts) {
    const char* text = e.value(t.value);
    // The three texts share the 80-byte name limit: 79 characters pass and 80 are reported, though
    // a shortened copy is still stored.
    if (std::strlen(text) >= static_cast<size_t>(PE_DBREC_NAME_LEN)) e.fail_s(133, text);
    // An authority of 16 to 79 characters keeps its first 15.
    pe_strncpy(reinterpret_cast<char*>(e.data() + t.offset), text, t.size);
  }
  // The first letter decides: TRUE, true and t give 1, while other texts and an empty one give 0
  // without a report.
  const char flag = e.value(2)[0];
  pe_dbdata_put_int(e.data(), PE_DBREC_SYN_FLAG, flag == 't' || flag == 'T' ? 1 : 0);
  return e.result();
}

void pe_db_objedit_save_synonym(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options) {
  guarded_save_("pe_db_objedit_save_synonym", [&] {
    if (!writable_(file, element)) return;
    Writer_ w(file, type, options);
    auto text = [element](int offset, int size) {
      char buf[PE_DBREC_NAME_LEN];
      // size must not exceed buf, which has the length of a name; the shorter authority field fits
      // as well.
      pe_strncpy(buf, reinterpret_cast<const char*>(data_(element) + offset), size);
      return std::string(buf);
    };
    const std::string alternative = text(PE_DBREC_SYN_NAME, PE_DBREC_NAME_LEN);
    // An alternative name that names the table's type would be read back as
    // the keyword: keep the keyword in front of it.
    if ((static_cast<uint32_t>(pe_name_to_type(alternative.c_str())) & type) != 0) w.keep_keyword();
    w.add(quoted_(alternative));
    w.add(quoted_(text(PE_DBREC_SYN_OBJECT, PE_DBREC_NAME_LEN)));
    w.add(get_(element, PE_DBREC_SYN_FLAG) != 0 ? "TRUE" : "FALSE");
    w.add(quoted_(text(PE_DBREC_SYN_AUTHORITY, PE_DBREC_SYN_AUTH_LEN)));
  });
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
