/*
 * Builds the failure objects, which own copies of their texts, and turns the exception in flight
 * back into a message by rethrowing it and matching its type.
 */
#include "common/exception.h"

#include <memory>

#include "common/json_exception.h"

namespace Kaldo_pelltide {
namespace Common {

Exception::Exception(const std::string& what, int code, const std::string& where)
    : what_(what), where_(where), code_(code) {}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return what_.c_str(); }

const char* Exception::where() const noexcept { return where_.c_str(); }

Not_implemented_exception::Not_implemented_exception(const std::string& what, const std::string& where)
    : Exception(what, 0, where) {}

Not_implemented_exception::~Not_implemented_exception() = default;

void throw_exception(const char* what, const char* where) { throw std::make_shared<Exception>(what, 0, where); }

std::string exception_in_flight_text(const std::string& otherwise) {
  try {
    // Needs an exception in flight, otherwise the bare throw ends in std::terminate. Handlers do
    // not convert between shared_ptr types, so each thrown pointer type needs its own.
    throw;
  } catch (const std::shared_ptr<Exception>& e) {
    // A thrown shared_ptr may be null.
    return e ? e->what() : otherwise;
  } catch (const std::shared_ptr<Not_implemented_exception>& e) {
    return e ? e->what() : otherwise;
  } catch (const std::shared_ptr<JSON_exception>& e) {
    return e ? e->get_message() : otherwise;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return otherwise;
  }
}

}  // namespace Common
}  // namespace Kaldo_pelltide
