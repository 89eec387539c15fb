#include "common/exception.h"

#include <memory>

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

}  // namespace Common
}  // namespace Kaldo_pelltide
