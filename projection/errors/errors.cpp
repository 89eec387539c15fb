/*
 * Builds error records and hands each to up to three receivers: a registered message routine, the
 * log and the caller's record. The reporting functions all end in pe_err_str, which fills a local
 * record, offers it to the routine and the log by severity and class, and stores it only if it is
 * more severe than what the caller already holds. Standard texts come from a message table picked
 * on first use from the environment or set by name. The routine and log settings share one lock,
 * while the table choice is a single atomic pointer to constant data. A caller's record must be
 * cleared before its first use, because its old severity decides whether it is overwritten.
 */
#include "projection/errors/errors.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "projection/errors/guard.h"
#include "projection/support/engine_mutex.h"
#include "projection/support/numbers.h"
#include "projection/support/strings.h"
#include "projection/support/system.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// The number is the search key and must not be negative, since the search stops at the first
// negative one. Order in the table does not matter, but the first of two equal numbers would win.
struct Message_row {
  int number;
  const char* text;
};

// The "en" table; a row of number -1 ends it.
const Message_row english_rows_[] = {
    {0, "No error"},
    {1, "No memory"},
    {101, "Code value in objedit entry is out of range"},
    {102, "Duplicate code in objedit entry"},
    {103, "Invalid token/keyword count for object in objedit entry"},
    {104, "Invalid object name in objedit entry"},
    {105, "Token/keyword count in objedit entry exceeds 64"},
    {106, "Unbalanced quotes in objedit entry"},
    {107, "Duplicate parameter code in objedit entry"},
    {108, "Extra parameter for method in objedit entry"},
    {109, "Invalid parameter count in objedit entry"},
    {110, "Invalid parameter code for object in objedit entry"},
    {111, "Semi-major axis in objedit entry is <= 0"},
    {112, "Flattening inverse in objedit entry is not 0 and is < 1"},
    {113, "Unit factor in objedit entry is <= 0"},
    {114, "Longitude in objedit entry is < -180 or > 180"},
    {115, "Invalid coordsys type for vtmethod"},
    {116, "Missing value for parameter in objedit entry"},
    {117, "Missing parameter for method in objedit entry"},
    {118, "Missing parameter for vtmethod in objedit entry"},
    {119, "Missing direction parameter in objedit entry"},
    {120, "Missing vertical shift parameter in objedit entry"},
    {121, "Missing unit token/keyword in objedit entry"},
    {122, "Missing coordsys and vertcs in objedit entry"},
    {123, "Missing coordsys in verttran entry"},
    {124, "Wrong unit type in objedit entry"},
    {125, "Empty directory name"},
    {126, "Directory name too long"},
    {127, "Name not a directory"},
    {128, "Duplicate parameter code in objedit entry"},
    {129, "Duplicate name in objedit entry"},
    {130, "Duplicate unit in objedit entry"},
    {131, "Code not found"},
    {132, "Name not found"},
    {133, "Name too long"},
    {134, "Invalid status"},
    {201, "Factory code is not in range for object"},
    {202, "Invalid factory code"},
    {203, "Invalid geographic CS factory code"},
    {204, "Invalid projected CS factory code"},
    {205, "Invalid vertical CS factory code"},
    {206, "Invalid datum factory code"},
    {207, "Invalid vertical datum factory code"},
    {208, "Invalid datum or vertical datum factory code"},
    {209, "Invalid geographic transformation factory code"},
    {210, "Invalid unit factory code"},
    {211, "Invalid angular unit factory code"},
    {212, "Invalid linear unit factory code"},
    {213, "Invalid prime meridian factory code"},
    {214, "Invalid spheroid factory code"},
    {215, "Invalid method factory code"},
    {216, "Invalid htmethod factory code"},
    {217, "Invalid projection factory code"},
    {218, "Invalid parameter factory code"},
    {219, "Invalid coordinate system factory code"},
    {220, "Invalid vertcs1 factory code"},
    {221, "Invalid vertcs2 factory code"},
    {222, "Invalid vtmethod factory code"},
    {223, "Invalid object type for code"},
    {224, "Wrong unit type"},
    {225, "No range matches"},
    {226, "Multiple range matches"},
    {227, "Macro not found"},
    {228, "Macro wrong type"},
    {301, "Longitude argument is < -180 or > 180"},
    {302, "Semimajor axis argument is <= 0"},
    {303, "Flattening argument is < 0 or > 1"},
    {304, "Unit factor argument is <= 0"},
    {305, "Invalid method name argument"},
    {306, "Invalid htmethod name argument"},
    {307, "Invalid vtmethod name argument"},
    {308, "Invalid parameter name argument"},
    {309, "Invalid projection name argument"},
    {310, "Invalid num_values argument for array"},
    {311, "Invalid authority code argument"},
    {312, "Invalid coordsys type"},
    {313, "Invalid areainfo code"},
    {320, "Null or invalid authority name argument"},
    {321, "Null or invalid vertical datum name argument"},
    {322, "Null or invalid angular unit object argument"},
    {323, "Null or invalid linear unit object argument"},
    {324, "Null or invalid unit object argument"},
    {325, "Null or invalid array object argument"},
    {326, "Null or invalid values array argument"},
    {327, "Null or invalid spheroid object argument"},
    {328, "Null or invalid projection object argument"},
    {329, "Null or invalid prime meridian object argument"},
    {330, "Null parameters array argument"},
    {331, "Null or invalid geographic CS object argument"},
    {332, "Null or invalid geogcs1 object argument"},
    {333, "Null or invalid geogcs2 object argument"},
    {334, "Null or invalid datum object argument"},
    {335, "Null or invalid method object argument"},
    {336, "Null or invalid htmethod object argument"},
    {337, "Null or invalid hvdatum object argument"},
    {338, "Null or invalid coordsys object argument"},
    {339, "Null or invalid coordsys and vertcs object arguments"},
    {340, "Null forward or inverse function argument"},
    {341, "Null or invalid vertcs1 argument"},
    {342, "Null or invalid vertcs2 argument"},
    {343, "Null or invalid vtmethod argument"},
    {344, "Null or invalid areainfo name argument"},
    {345, "Null or invalid areainfo category"},
    {346, "Null or invalid dispname name argument"},
    {347, "Missing parameter"},
    {348, "Extra parameter"},
    {349, "Invalid projection code"},
    {350, "Invalid method code"},
    {351, "Invalid vtmethod code"},
    {352, "Invalid accuracy"},
    {353, "Missing extent"},
    {354, "Name too long"},
    {401, "Duplicate angular unit in WKT string"},
    {402, "Duplicate array in WKT string"},
    {403, "Duplicate authority in WKT string"},
    {404, "Duplicate coordsys in WKT string"},
    {405, "Duplicate datum in WKT string"},
    {406, "Duplicate geographic CS in WKT string"},
    {407, "Duplicate htmethod in WKT string"},
    {408, "Duplicate hvdatum in WKT string"},
    {409, "Duplicate linear unit in WKT string"},
    {410, "Duplicate method in WKT string"},
    {411, "Duplicate parameter in WKT string"},
    {412, "Duplicate prime meridian in WKT string"},
    {413, "Duplicate projected CS in WKT string"},
    {414, "Duplicate projection in WKT string"},
    {415, "Duplicate spheroid in WKT string"},
    {416, "Duplicate unit in WKT string"},
    {417, "Duplicate vtmethod in WKT string"},
    {418, "Duplicate vertical CS in WKT string"},
    {419, "Longitude in WKT string is < -180 or > 180"},
    {420, "Semimajor axis in WKT string is <= 0"},
    {421, "Flattening inverse in WKT string is not 0 and is < 1"},
    {422, "Unit factor in WKT string is <= 0"},
    {423, "Invalid parameter name in WKT string"},
    {424, "Parameter in WKT string is not valid for object"},
    {425, "Num_values in WKT string is != number of values"},
    {426, "Invalid object type"},
    {427, "Missing angular unit in WKT string"},
    {428, "Missing array in WKT string"},
    {429, "Missing coordsys in WKT string"},
    {430, "Missing both coordsys and vertcs in WKT string"},
    {431, "Missing datum in WKT string"},
    {432, "Missing direction parameter in WKT string"},
    {433, "Missing geographic CS in WKT string"},
    {434, "Missing geogcs1 in WKT string"},
    {435, "Missing geogcs2 in WKT string"},
    {436, "Missing htmethod in WKT string"},
    {437, "Missing hvdatum in WKT string"},
    {438, "Missing linear unit in WKT string"},
    {439, "Missing method in WKT string"},
    {440, "Missing prime meridian in WKT string"},
    {441, "Missing projection in WKT string"},
    {442, "Missing spheroid in WKT string"},
    {443, "Missing vertcs1 in WKT string"},
    {444, "Missing vertcs2 in WKT string"},
    {445, "Missing vtmethod in WKT string"},
    {446, "Missing unit in WKT string"},
    {447, "Missing vertical shift parameter in WKT string"},
    {448, "Missing num_values in WKT string"},
    {449, "Missing longitude value in WKT string"},
    {450, "Missing parameter value in WKT string"},
    {451, "Missing semimajor axis in WKT string"},
    {452, "Missing flattening value in WKT string"},
    {453, "Missing parameter for method in WKT string"},
    {454, "Extra parameter for method in WKT string"},
    {455, "Missing unit conversion factor in WKT string"},
    {456, "Null WKT string"},
    {457, "Empty WKT string"},
    {458, "Expecting ',' or '[' in WKT string"},
    {459, "Insufficient tokens in WKT string"},
    {460, "Invalid object level in WKT string"},
    {461, "Unrecognized object keyword in WKT string"},
    {462, "Token start in WKT string is out of range"},
    {463, "WKT string must start with a letter"},
    {464, "Missing closing ] character(s) in WKT string"},
    {465, "Name not found in WKT string"},
    {466, "Object type keyword not found in WKT string"},
    {467, "WKT string length exceeds max characters"},
    {468, "Token count in WKT string exceeds 256"},
    {469, "Unbalanced quotes in WKT string"},
    {470, "Duplicate display name"},
    {471, "Missing extent"},
    {472, "Duplicate metadata"},
    {473, "Missing authority code"},
    {474, "Missing authority name"},
    {501, "Database error"},
    {502, "Database is read-only"},
    {503, "Invalid name syntax"},
    {504, "NULL object pointer"},
    {505, "Invalid code value"},
    {506, "Invalid database ID"},
    {507, "Database is disabled"},
    {508, "Cannot find entry point"},
    {509, "Code marked do-not-use"},
    {510, "Cannot load library"},
    {511, "DLL returned NULL routine vector"},
    {512, "Database name too long"},
    {513, "Database language too long"},
    {514, "Table not found"},
    {515, "Field not found"},
    {516, "Operation not supported"},
    {517, "Database not found"},
    {518, "Empty database name"},
    {519, "Invalid field count"},
    {520, "Cannot connect"},
    {521, "Invalid type"},
    {601, "Null string"},
    {602, "Invalid string"},
    {603, "Invalid type"},
    {604, "Invalid parameter"},
    {-1, nullptr},
};

// The limit on the language name matters to callers of pe_err_language_get, which copies it
// without a length check: 7 characters and a NUL need 8 bytes.
struct Message_table {
  const char* language;  // at most 7 characters
  int row_count;
  const Message_row* rows;
};

// The list of message tables, ended by an empty entry.
const Message_table message_tables_[] = {
    {"en", static_cast<int>(sizeof english_rows_ / sizeof english_rows_[0]) - 1, english_rows_},
    {nullptr, 0, nullptr},
};

// The chosen message table: null until first chosen; tables never change,
// so the pointer alone is shared.
std::atomic<const Message_table*> current_language_{nullptr};

// The message routine and the log settings; guarded by settings_lock_. The
// routine is called outside the lock (it may report errors itself); log
// lines are written under it, one at a time.
Engine_mutex settings_lock_;

// Both masks start at 0, so a routine first registered with -1 for a mask is not called until that
// mask is given a value.
struct Message_routine_record {
  pe_msg_routine routine = nullptr;
  void* data = nullptr;
  int severity_mask = 0;
  int class_mask = 0;
};
Message_routine_record message_routine_ PELLTIDE_GUARDED_BY(settings_lock_);

// An empty destination means no logging, which is the state until the environment names one. The
// default masks pass the three named severities and any class with a bit among the low six.
struct Log_settings {
  bool initialised = false;
  char destination[1024] = "";
  int severity_mask = PE_ERR_INFO | PE_ERR_WARNING | PE_ERR_ERROR;
  int class_mask = 0x3f;
};
Log_settings log_ PELLTIDE_GUARDED_BY(settings_lock_);

// Returns the table in force and makes the default choice on the first call. The result is not
// null, because pe_err_language_set stores a table whatever name it gets, including the null of an
// unset variable.
const Message_table* language_() {
  // Acquire pairs with the release store in pe_err_language_set, as the pointer is read without a
  // lock.
  const Message_table* table = current_language_.load(std::memory_order_acquire);
  if (table != nullptr) return table;
  pe_err_language_set(pe_getenv("PELANG"));
  return current_language_.load(std::memory_order_acquire);
}

// Searches the table of the current language. Number 217 finds "Invalid projection factory code";
// 2 has no row and gives null, as does a negative number, because the loop ends before comparing
// the end row.
const char* standard_text_(int number) {
  const Message_table* table = language_();
  for (const Message_row* r = table->rows; r->number >= 0; ++r)
    if (r->number == number) return r->text;
  return nullptr;
}

// Matches one severity value exactly; 0 or several bits combined give "?".
const char* severity_word_(int severity) {
  switch (severity) {
    case PE_ERR_INFO:
      return "info";
    case PE_ERR_WARNING:
      return "warning";
    case PE_ERR_ERROR:
      return "error";
    default:
      return "?";
  }
}

// Runs once per process, at the first reported error, so later changes to these variables have no
// effect. An unset or empty variable keeps the default.
void read_log_settings_() PELLTIDE_REQUIRES(settings_lock_) {
  log_.initialised = true;
  // The masks are read as decimal numbers: "63" sets the low six bits, whereas "0x3f" stops at the
  // x and yields 0, which lets no line through.
  if (const char* v = pe_getenv("PELOGCATEGORY"); v && *v) log_.class_mask = std::atoi(v);
  if (const char* v = pe_getenv("PELOGLEVEL"); v && *v) log_.severity_mask = std::atoi(v);
  if (const char* v = pe_getenv("PELOGFILE"); v && *v) pe_strncpy(log_.destination, v, sizeof log_.destination);
}

// Only the first character of the destination is tested: '!' sends the line to pe_odprintf, '-' to
// the standard error stream, and anything else is a file path. The file is opened for appending
// and closed again for each line, so no handle stays open between errors.
void write_log_line_(const pe_err_t& e) PELLTIDE_REQUIRES(settings_lock_) {
  // The fixed parts need ": [", "] ", the longest word "warning" and a NUL, 3 + 2 + 7 + 1 = 13
  // characters, so 16 spare ones are enough beside two texts of PE_ERR_TEXT_LEN.
  char line[2 * PE_ERR_TEXT_LEN + 16];
  std::snprintf(line, sizeof line, "%s: [%s] %s", e.function, severity_word_(e.severity), e.message);
  if (log_.destination[0] == '!') {
    // The line goes in as an argument, not as the format, because a message may contain percent
    // signs.
    pe_odprintf("%s", line);
  } else if (log_.destination[0] == '-') {
    std::fprintf(stderr, "%s\n", line);
  } else if (FILE* file = std::fopen(log_.destination, "a")) {
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
  } else {
    // A log file that cannot be opened ends logging for the process.
    log_.destination[0] = 0;
  }
}

// Writes the standard text, ": " and the value of the given kind.
void compose_arg_(char* buffer, int number, int kind, va_list args) {
  // With number 217, kind 'd' and value 5 the result is "Invalid projection factory code: 5". The
  // buffer must hold PE_ERR_TEXT_LEN characters. Reading the value uses up args, so callers may
  // only end it afterwards.
  char text[PE_ERR_TEXT_LEN];
  pe_err_num_to_str(text, number);
  char value[PE_ERR_TEXT_LEN] = "";
  // The kind must match the type actually passed: int for 'd', unsigned for 'x', double for 'f', a
  // string pointer for 's'. A mismatch is undefined behaviour, as the type cannot be checked here.
  switch (kind) {
    case 'd':
      std::snprintf(value, sizeof value, "%d", va_arg(args, int));
      break;
    case 'x':
      std::snprintf(value, sizeof value, "%x", va_arg(args, unsigned));
      break;
    case 'f':
      pe_dtoa(va_arg(args, double), value, 16);
      break;
    case 's': {
      const char* s = va_arg(args, const char*);
      // A null string is written as an empty value.
      pe_strncpy(value, s ? s : "", sizeof value);
      break;
    }
    // An unknown kind reads no argument, so the text ends after the colon and space.
    default:
      break;
  }
  // Cut at the record's capacity: the value is the part that gives way.
  int n = pe_strncpy(buffer, text, PE_ERR_TEXT_LEN);
  // Each piece starts where the one before ended and gets only the room left, so the total stays
  // within PE_ERR_TEXT_LEN.
  n += pe_strncpy(buffer + n, ": ", PE_ERR_TEXT_LEN - n);
  pe_strncpy(buffer + n, value, PE_ERR_TEXT_LEN - n);
}

}  // namespace

extern "C" {

// Severity 0 is what lets the next report with a positive severity be stored. Emptying the first
// character of each text is enough to make it an empty string. The same pointer is returned, and
// null is accepted.
pe_err_t* pe_err_clear(pe_err_t* err) {
  if (err) {
    err->severity = 0;
    err->errclass = 0;
    err->number = 0;
    err->function[0] = 0;
    err->message[0] = 0;
  }
  return err;
}

// Delivers one error. The routine and the log get it even when err is null or already holds
// something as severe, so they may see more errors than the caller's record shows.
void pe_err_str(pe_err_t* err, int severity, int errclass, int number, const char* function, const char* message) {
  // Built apart from err so that the receivers see the full error whatever err holds, and so that
  // function or message may point into err itself: they are copied before err is written.
  pe_err_t local;
  local.severity = severity;
  local.errclass = errclass;
  local.number = number;
  pe_strncpy(local.function, function ? function : "", PE_ERR_TEXT_LEN);
  if (message && *message)
    pe_strncpy(local.message, message, PE_ERR_TEXT_LEN);
  else
    pe_err_num_to_str(local.message, number);

  // The settings are copied under the lock and used after it is released, so the routine can
  // itself call pe_msg_setrtn or report another error.
  Message_routine_record r;
  {
    Engine_lock lock(settings_lock_);
    r = message_routine_;
  }
  // Severity and class must each share a bit with their mask; a mask of 0 therefore silences the
  // routine.
  if (r.routine && (severity & r.severity_mask) && (errclass & r.class_mask)) r.routine(r.data, &local);

  {
    Engine_lock lock(settings_lock_);
    // This has to come before the destination test, or the first error would find the empty
    // default and go unlogged.
    if (!log_.initialised) read_log_settings_();
    if (log_.destination[0] && (errclass & log_.class_mask) && (severity & log_.severity_mask)) write_log_line_(local);
  }

  // Strictly greater, so the first of several equally severe errors stays: a record at severity 4
  // keeps its text when another of severity 4 arrives. This preserves the original cause when
  // callers further up report again.
  if (err && local.severity > err->severity) *err = local;
}

// The null message makes pe_err_str use the standard text of the number.
void pe_err_set(pe_err_t* err, int severity, int errclass, int number, const char* function) {
  pe_err_str(err, severity, errclass, number, function, nullptr);
}

void pe_err_var(pe_err_t* err, int severity, int errclass, int number, const char* function, const char* format,
                va_list args) {
  // A null format, or one that expands to nothing, leaves this empty, and pe_err_str then falls
  // back to the standard text. The caller starts and ends args.
  char message[PE_ERR_TEXT_LEN] = "";
  if (format) pe_vsnprintf(message, sizeof message, format, args);
  pe_err_str(err, severity, errclass, number, function, message);
}

void pe_err_fmt(pe_err_t* err, int severity, int errclass, int number, const char* function, const char* format, ...) {
  va_list args;
  va_start(args, format);
  pe_err_var(err, severity, errclass, number, function, format, args);
  va_end(args);
}

// Reports the standard text followed by one value, where pe_err_fmt replaces the standard text
// altogether. The one variable argument must fit kind, as in compose_arg_.
void pe_err_arg(pe_err_t* err, int severity, int errclass, int number, const char* function, int kind, ...) {
  char message[PE_ERR_TEXT_LEN];
  va_list args;
  // kind is declared as int because va_start needs a last named parameter whose type is unchanged
  // by default promotion; char would not qualify.
  va_start(args, kind);
  compose_arg_(message, number, kind, args);
  va_end(args);
  pe_err_str(err, severity, errclass, number, function, message);
}

// Composes the same text as pe_err_arg but reports nothing: no routine, log or record is touched.
// The buffer must have room for PE_ERR_TEXT_LEN characters.
char* pe_err_buf(char* buffer, int number, int kind, ...) {
  if (!buffer) return nullptr;
  va_list args;
  va_start(args, kind);
  compose_arg_(buffer, number, kind, args);
  va_end(args);
  return buffer;
}

// A number without a row is written in decimal, so 2 becomes "2" and the result is not left empty.
// The buffer needs room for PE_ERR_TEXT_LEN characters.
char* pe_err_num_to_str(char* buffer, int number) {
  if (!buffer) return nullptr;
  if (const char* text = standard_text_(number))
    pe_strncpy(buffer, text, PE_ERR_TEXT_LEN);
  else
    std::snprintf(buffer, PE_ERR_TEXT_LEN, "%d", number);
  return buffer;
}

// A null, empty or unmatched name selects the first table, so this cannot fail; compare the
// returned name with the requested one to see whether it was found. The choice holds for the whole
// process, not just the calling thread.
const char* pe_err_language_set(const char* name) {
  const Message_table* chosen = &message_tables_[0];
  if (name && *name) {
    for (const Message_table* t = message_tables_; t->language; ++t) {
      if (pe_strncmp_ci2(name, t->language) == 0) {
        chosen = t;
        break;
      }
    }
  }
  // Stored only once the choice is final, so other threads see either the previous table or the
  // new one.
  current_language_.store(chosen, std::memory_order_release);
  return chosen->language;
}

// Without a buffer the result points to constant text that must not be freed or changed. If no
// language was chosen yet, asking for it makes the default choice.
const char* pe_err_language_get(char* buffer) {
  const char* name = language_()->language;
  if (!buffer) return name;
  std::strcpy(buffer, name);
  return buffer;
}

// A thread that copied the old settings just before this call can still run the old routine after
// it returns, so the old data must stay valid until such calls are over.
void pe_msg_setrtn(void* data, int severity_mask, int class_mask, pe_msg_routine routine) {
  Engine_lock lock(settings_lock_);
  message_routine_.routine = routine;
  // Removing the routine also drops its data pointer, so no stale pointer is handed out by
  // pe_msg_getrtn.
  message_routine_.data = routine ? data : nullptr;
  // The value -1 keeps the mask as it was, so a new routine can take over the filter of the one
  // before. With a null routine any other value is stored as 0.
  if (severity_mask != -1) message_routine_.severity_mask = routine ? severity_mask : 0;
  if (class_mask != -1) message_routine_.class_mask = routine ? class_mask : 0;
}

// Each pointer may be null if that value is not wanted. Everything is read under one lock, so the
// four values belong to the same registration.
void pe_msg_getrtn(void** data, int* severity_mask, int* class_mask, pe_msg_routine* routine) {
  Engine_lock lock(settings_lock_);
  if (data) *data = message_routine_.data;
  if (severity_mask) *severity_mask = message_routine_.severity_mask;
  if (class_mask) *class_mask = message_routine_.class_mask;
  if (routine) *routine = message_routine_.routine;
}

}  // extern "C"

// Reports number 1, whose text is "No memory", without looking at which exception occurred. Being
// noexcept, it would end the program if the message routine let an exception escape.
void report_exception(pe_err_t* err, const char* function) noexcept {
  pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_GENERAL, 1, function);
}

}  // namespace Projection
}  // namespace Kaldo_pelltide
