// Common::Exception: the foundation's general failure object, and the one helper
// that raises it. Exceptions are immutable once made and may be read from any thread.
#pragma once

#include <exception>
#include <string>

namespace Kaldo_pelltide {
namespace Common {

// A failure with an English message, the full signature of the function that
// raised it and an integer code (0 for every failure of the foundation).
// Always made as a shared object and thrown as std::shared_ptr<Exception>.
class Exception : public std::exception {
 public:
  Exception(const std::string& what, int code, const std::string& where);
  ~Exception() override;

  // The message.
  const char* what() const noexcept override;
  // The full signature of the throwing function.
  virtual const char* where() const noexcept;
  int code() const noexcept { return code_; }

 private:
  std::string what_;
  std::string where_;
  int code_;
};

// A Common::Exception (code 0) for an operation that is not implemented;
// thrown as std::shared_ptr<Not_implemented_exception>.
class Not_implemented_exception : public Exception {
 public:
  Not_implemented_exception(const std::string& what, const std::string& where);
  ~Not_implemented_exception() override;
};

// Throws std::make_shared<Exception>(what, 0, where) as the thrown object.
// Requires: where is the pretty-function signature of the caller, spelled out
// literally so that it reads the same whichever compiler built the engine.
[[noreturn]] void throw_exception(const char* what, const char* where);

// The text of the exception in flight (call only inside a catch block): a
// shared Exception's (or Not_implemented_exception's) what(), a shared
// JSON_exception's message, a std::exception's what(), `otherwise` for
// anything else.
std::string exception_in_flight_text(const std::string& otherwise = std::string());

}  // namespace Common
}  // namespace Kaldo_pelltide
