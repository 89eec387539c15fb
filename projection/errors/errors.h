#pragma once
// Error records of the projection engine, their standard messages, the
// message language, the optional message routine and the engine log. The
// engine throws nothing: a failing _errext call fills the caller's pe_err_t
// (null allowed everywhere). The language, routine and log settings are
// process-wide: any thread may report or change them (the routine and log
// under one lock, the routine called outside it; the language atomic).

#include <cstdarg>
#include <cstdint>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

constexpr int PE_ERR_TEXT_LEN = 256;

// Severities.
constexpr int PE_ERR_NONE = 0;
constexpr int PE_ERR_INFO = 1;
constexpr int PE_ERR_WARNING = 2;
constexpr int PE_ERR_ERROR = 4;

// Classes: the area that reported the error.
constexpr int PE_ERR_CLASS_GENERAL = 1;
constexpr int PE_ERR_CLASS_OBJEDIT = 2;
constexpr int PE_ERR_CLASS_FACTORY = 4;
constexpr int PE_ERR_CLASS_ARGUMENT = 8;
constexpr int PE_ERR_CLASS_WKT = 16;
constexpr int PE_ERR_CLASS_DATABASE = 32;

// One error: the most severe reported since the record was cleared (the
// first of equal severity stays).
struct pe_err_t {
  int32_t severity;
  int32_t errclass;
  int32_t number;
  char function[PE_ERR_TEXT_LEN];
  char message[PE_ERR_TEXT_LEN];
};

// Told of every reported error whose severity and class share a bit with
// the installed masks.
typedef void (*pe_msg_routine)(void* data, const pe_err_t* err);

// Empties the record (null ignored); returns it.
pe_err_t* pe_err_clear(pe_err_t* err);
// Reports an error: the message (cut to 255 characters; null or empty means
// the number's standard text) goes to the message routine, the log and,
// when more severe than what it holds, the record.
void pe_err_str(pe_err_t* err, int severity, int errclass, int number, const char* function, const char* message);
void pe_err_set(pe_err_t* err, int severity, int errclass, int number, const char* function);
void pe_err_fmt(pe_err_t* err, int severity, int errclass, int number, const char* function, const char* format, ...);
void pe_err_var(pe_err_t* err, int severity, int errclass, int number, const char* function, const char* format,
                va_list args);
// Message = standard text, ": ", and one value by kind: 'd' int ("%d"),
// 'x' int ("%x"), 'f' double (pe_dtoa, 16 digits), 's' text; any other
// kind reads no value and writes the text and ": " only.
void pe_err_arg(pe_err_t* err, int severity, int errclass, int number, const char* function, int kind, ...);
// The same message into buffer (256 characters); reports nothing.
char* pe_err_buf(char* buffer, int number, int kind, ...);
// Standard text of number in the current language, or its decimal digits.
// Requires: buffer holds 256 characters. Null buffer gives null.
char* pe_err_num_to_str(char* buffer, int number);
// Chooses the first message table whose name the given name begins with
// (loosely); else the first table. Returns the current language's name.
const char* pe_err_language_set(const char* name);
// Copies the current language's name into buffer (chosen from "PELANG" on
// first use); with a null buffer returns the name itself.
const char* pe_err_language_get(char* buffer);

// Installs (or, with a null routine, removes) the message routine; a mask of
// -1 keeps the stored mask.
void pe_msg_setrtn(void* data, int severity_mask, int class_mask, pe_msg_routine routine);
void pe_msg_getrtn(void** data, int* severity_mask, int* class_mask, pe_msg_routine* routine);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
