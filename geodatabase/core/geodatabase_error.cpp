/*
 * Turns SQLite result codes into geodatabase error codes with fixed messages, and provides helpers
 * for comparing names, testing for a file and parsing numbers. The constructors here run translate
 * first and then compose_what_, which looks up the message and stores the finished text.
 * corrupt_value_error and item_gone_error assemble the details and return an error for the caller
 * to throw. The name comparisons share one folding function that touches ASCII letters only, so
 * their results do not depend on the locale.
 */
#include "geodatabase/core/geodatabase_error.h"

#include <unistd.h>

#include <cmath>
#include <limits>
#include <new>

#include "geodatabase/core/sql_names.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The messages of codes 0 to 94, by code (kept word for word, typos included:
// callers and translations match them).
const char* const messages_[] = {
    "SQL statement is not valid.",
    "Internal SQLite error.",
    "Access permission to database file denied.",
    "A database callback function called abort.",
    "The database is locked. Did you commit a transaction while a cursor was open?",
    "The table is locked.",
    "Write operation attempted on a read-only database.",
    "Operation terminated by an interupt.",
    "Disk I/O error.",
    "The database file is corrupt.",
    "SQLite encountered an invalid op code.",
    "The database is full.",
    "The database file can't be opened.",
    "Database lock protocol error.",
    "The database file is empty.",
    "The database schema changed.",
    "String or BLOB exceeds size limit.",
    "value falls outside a range of allowable values.",
    "Database constraint violation, such as adding duplicate value to a unique field.",
    "The data types are not compatible.",
    "Misuse of SQLite API. Generally, using an unitialized or closed object.",
    "Feature not supported on this OS.",
    "Authorization denied.",
    "Auxiliary database format error",
    "Bind parameter greater than the number of binds.",
    "File exists, but is not a SQLite database.",
    "Function not implemented yet.",
    "Called an unimplemented virtual function.",
    "Invalid XML.",
    "Database create was called with fail_existing and found an existing database.",
    "Database was not found at this path.",
    "Table, index and field names cannot be longer than 128 characters.",
    "Shape type not supported in runtime geodatabase.",
    "Raster fields are not supported in the runtime geodatabase.",
    "Cannot create a second relationship for the same row in a one-to-one relationship class.",
    "Item not found in the database. (Table, domain, relationship class, etc.)",
    "Value is already present in the coded value domain.",
    "Value is not present in the coded value domain.",
    "The wrong item type was passed to a polymorphic function.",
    "OID and GlobalID fields cannot be nullable.",
    "Default value not supported for this field type.",
    "This table is not editable.",
    "The requested field was not found.",
    "The field already exists.",
    "Cannot alter the type of an existing field.",
    "Cannot alter the width of an existing field.",
    "Cannot make nullable field not-nullable.",
    "Cannot make not-editable field editable.",
    "Cannot make not-deletable field deletable.",
    "Cannot change geometry properties.",
    "The table must be named to generate index names.",
    "The type is not support by the domain.",
    "The minimum of a range domain cannot be greater than the maximum.",
    "Attributed relationship classes cannot have geometry or raster fields.",
    "Cannot delete a key field of a relationship class.",
    "Cannot extract a null row value. Call is_null to check.",
    "Cannot execute multiple SQL statements in the same command.",
    "No SQL statements were found in the command.",
    "A query with a search geometry must specify geometry in the sub-fields.",
    "This transaction was already started.",
    "This transaction has not been started.",
    "The shape must have a Z value.",
    "The shape must have a M value.",
    "The shape must not have a Z value.",
    "The shape must not have a M value.",
    "The shape has the wrong type for the field.",
    "This field type cannot be updated.",
    "The update or delete statement did not affect any rows.",
    "The field has an invalid subtype.",
    "The subtype field must be an integer field.",
    "Subtypes are not enabled on this table.",
    "The subtype already exists.",
    "A table can only have on each of OID, GlobalID and Geometry.",
    "Cannot delete OID, GlobalID, Geometry fields, the subtype field, and fields that are marked not deletable.",
    "The index already exists.",
    "The requested index was not found.",
    "The cursor is not on a row, and cannot extract values.",
    "An internal geodatabase error.",
    "Geodatabase managed fields, such as editor tracking fields, cannot be assigned to.",
    "The item to be created already exists in the database.",
    "The spatial index name is invalid. The spatial index name may be a duplicate name. Rename the table to ensure "
    "a unique name.",
    "The operation requires a spatial index.",
    "The name of the field is invalid as it is a reserved name.",
    "Schema modifications are not supported for change tracking enabled tables. ",
    "The date is invalid.",
    "The database does not have changes.",
    "There is no sync replica associated with this database.",
    "The storage type is not supported;",
    "The operation is not supported by the sync replica model.",
    "There is an error with the replica client generation number(s). Check that the value has been initialized.",
    "There are no uploads waiting to be acknowledged.",
    "Cannot to the database because its last write time is in the future.",
    "An invalid argument was passed in.",
    "The transportation network data is corrupt.",
    "Could not read transportation network data.",
};
// Taken from the array itself, so the bounds check in geodatabase_error_message follows the table.
constexpr int message_count_ = static_cast<int>(sizeof(messages_) / sizeof(messages_[0]));
// A message's position is its code, and this catches an entry added or dropped, as well as a lost
// comma that joins two texts. It cannot see two entries swapped, so the order has to be kept by
// hand.
static_assert(message_count_ == 95, "codes 0 to 94 have messages");

// Bytes outside a to z pass unchanged, including those of UTF-8 sequences, so accented letters are
// not folded.
char ascii_upper_(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Orders by the first differing byte after folding, and a prefix comes before the longer name:
// "Road" sorts before "ROADS" because four bytes match and 4 < 5. Equal names give false both
// ways, as an ordered container requires.
bool iless_plain_(const std::string& a, const std::string& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned, since plain char may be signed and bytes from 0x80 up would then sort
    // before the ASCII ones.
    const auto ca = static_cast<unsigned char>(ascii_upper_(a[i]));
    const auto cb = static_cast<unsigned char>(ascii_upper_(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

bool is_digit_(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// translate throws std::bad_alloc for result 7, so building an error from SQLite's out-of-memory
// code raises that exception instead.
geodatabase_error::geodatabase_error(int sqlite_result) : code_(translate(sqlite_result)) { compose_what_(); }

geodatabase_error::geodatabase_error(int sqlite_result, std::string additional_information)
    : code_(translate(sqlite_result)), additional_information_(std::move(additional_information)) {
  // Runs after the initializers because it reads both the code and the additional information.
  compose_what_();
}

// SQLite result 6 with the information "Roads" becomes code 5 and gives "The table is locked.
// (code 5): Roads"; without information the text ends after the bracket.
void geodatabase_error::compose_what_() {
  std::string text = geodatabase_error_message(code_) + " (code " + std::to_string(static_cast<int>(code_)) + ")";
  if (!additional_information_.empty()) text += ": " + additional_information_;
  // The text is immutable and held by shared pointer, so copies of that pointer refer to one
  // string.
  what_ = std::make_shared<const std::string>(std::move(text));
}

std::string text_naming_file(std::string text, const std::string& file) {
  // The search makes the call repeatable: a text that already contains the path is returned
  // unchanged, so passing through several layers names the file once.
  if (!file.empty() && text.find(file) == std::string::npos) text += " (file: " + file + ")";
  return text;
}

// A null object_id means the row is not known, and that part is left out. With row 7 the text
// continues " Table: Roads, object id: 7, field: Shape", so `what` should end its own sentence.
geodatabase_error corrupt_value_error(const std::string& what, const std::string& table, const long long* object_id,
                                      const std::string& field, const std::string& file) {
  std::string text = what + " Table: " + table;
  if (object_id != nullptr) text += ", object id: " + std::to_string(*object_id);
  text += ", field: " + field;
  return geodatabase_error(database_corrupt, text_naming_file(std::move(text), file));
}

// With kind "table", label "Table" and name "Roads", a deleted item reads "The table was deleted.
// Table: Roads". Both C strings must be non-null, as they are appended to a std::string.
geodatabase_error item_gone_error(const char* kind, const char* label, const std::string& name, bool deleted) {
  return geodatabase_error(item_not_found, std::string("The ") + kind + (deleted ? " was deleted. " : " was closed. ") +
                                               label + ": " + name);
}

// Expects a primary SQLite result code. Anything outside 1 to 26, such as the extended code 2067,
// ends as internal_error.
exceptions_geodatabase translate(int r) {
  // SQLite's errors start at 1 and the codes here at 0, hence the shift by one: 5 (busy) becomes
  // 4, "The database is locked."
  if (r >= 1 && r <= 6) return static_cast<exceptions_geodatabase>(r - 1);
  // Out of memory has no code of its own, so from here the shift is two: 8 becomes 6 and 18
  // becomes 16.
  if (r == 7) throw std::bad_alloc();
  if (r >= 8 && r <= 18) return static_cast<exceptions_geodatabase>(r - 2);
  // Code 17 has no SQLite counterpart and is stepped over, which brings the shift back to one: 19
  // (constraint) becomes 18 and 26 becomes 25.
  if (r >= 19 && r <= 26) return static_cast<exceptions_geodatabase>(r - 1);
  return internal_error;
}

std::string geodatabase_error_message(exceptions_geodatabase code) {
  const int value = static_cast<int>(code);
  // An enum value can be cast from any number, so the range is checked before indexing; 95 would
  // read past the table.
  if (value < 0 || value >= message_count_) return "Unknown geodatabase error";
  return messages_[value];
}

bool iless::operator()(const std::string& a, const std::string& b) const {
  // If either name is quoted, both are unquoted, so a quoted and a plain spelling of one name
  // count as the same key. Two plain names skip this and need no temporary strings.
  if (is_quoted_name(a) || is_quoted_name(b)) return iless_plain_(unquote_name(a), unquote_name(b));
  return iless_plain_(a, b);
}

bool iequals(const std::string& a, const std::string& b) {
  // Settles most mismatches cheaply and keeps b[i] in range below. Quotes are not removed here,
  // unlike in iless, so callers unquote first where that matters.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper_(a[i]) != ascii_upper_(b[i])) return false;
  }
  return true;
}

// Only the candidate is unquoted; name_ is compared as it is held.
bool name_equals::operator()(const std::string& candidate) const { return iequals(unquote_name(candidate), name_); }

bool file_exists(const std::string& path) {
  if (path.empty()) return false;
  // F_OK asks for existence alone, so a directory also counts, and a path that cannot be reached
  // gives false. The answer may be out of date by the time the file is opened.
  return ::access(path.c_str(), F_OK) == 0;
}

// Reads a decimal number from a buffer that needs no terminating zero and stops at the first
// character that does not fit, without reporting it; an empty buffer gives 0. For "-12.5e+1" the
// parts are 12 and 5/10, the sign makes -12.5, and one multiplication by ten gives -125.
double extract_floating_pt_from_buffer(const char* buffer, const unsigned& length) {
  unsigned i = 0;
  const bool negative = length > 0 && buffer[0] == '-';
  if (negative) ++i;
  double integer_part = 0.0;
  for (; i < length && is_digit_(buffer[i]); ++i) integer_part = integer_part * 10.0 + (buffer[i] - '0');
  double fraction = 0.0;
  if (i < length && buffer[i] == '.') {
    // Fraction digits over 10^(count); digits past the double range of the
    // divisor change nothing and are only skipped.
    double digits = 0.0;
    // Digits and divisor are gathered apart and divided once, which rounds less than adding each
    // digit's share: ".25" is 25/100. Starting at 1 makes "3." yield a fraction of 0.
    double divisor = 1.0;
    for (++i; i < length && is_digit_(buffer[i]); ++i) {
      // Keeps the divisor finite, as an infinite one would turn the fraction into 0 or NaN. The
      // loop still advances, so an exponent after a very long fraction is found.
      if (std::isinf(divisor * 10.0)) continue;
      digits = digits * 10.0 + (buffer[i] - '0');
      divisor *= 10.0;
    }
    fraction = digits / divisor;
  }
  double value = integer_part + fraction;
  // Applied before the exponent, since scaling by ten keeps the sign; "-0" yields negative zero.
  if (negative) value = -value;
  if (i < length && buffer[i] == 'e') {
    ++i;
    bool negative_exponent = false;
    if (i < length) {
      negative_exponent = buffer[i] == '-';
      ++i;
    }
    // Saturates: past a few hundred the value is 0 or infinite anyway.
    long exponent = 0;
    for (; i < length && is_digit_(buffer[i]); ++i) {
      // The exponent stops growing at six digits, 999999 at most, which fits a long of 32 bits;
      // further digits are still consumed.
      if (exponent < 100000) exponent = exponent * 10 + (buffer[i] - '0');
    }
    // Leaving at zero or infinity bounds the work to some hundreds of steps however large the
    // exponent is.
    for (long k = 0; k < exponent && value != 0.0 && !std::isinf(value); ++k) {
      // Negative exponents divide by 10, which a double holds exactly, where 0.1 would bring its
      // own rounding error into each step.
      value = negative_exponent ? value / 10.0 : value * 10.0;
    }
  }
  return value;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
