// Fuzzes the symbol factory over symbol JSON: any text gives a symbol, no
// symbol, one of the symbol readers' "Invalid JSON." exceptions, the CIM
// symbol reader's or the parser's JSON errors. A symbol read builds its
// drawing form and writes JSON (none for a CIM symbol without parts) that
// reads again; members it leaves out (widths no number holds) read back
// as their defaults, so the text settles after the second trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "cim_rasterizer/model/symbol.h"
#include "common/exception.h"
#include "common/json_exception.h"
#include "map_renderer/symbols/symbol.h"

namespace {

using Map_symbol = Kaldo_pelltide::Map_renderer::Symbol;
using Kaldo_pelltide::Map_renderer::Symbol_2D;

std::shared_ptr<Map_symbol> symbol_json_read(const std::string& text) {
  try {
    return Symbol_2D::create(text);
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>& e) {
    if (std::strncmp(e->what(), "Invalid JSON.", 13) != 0) std::abort();
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::JSON_exception>&) {
  } catch (const std::invalid_argument&) {
    // The CIM symbol reader's own failures.
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::shared_ptr<Map_symbol> symbol = symbol_json_read(text);
  if (!symbol) return 0;
  if (!symbol->get_internal_symbol()) std::abort();
  const std::string first = symbol->to_JSON();
  // A CIM symbol without parts, or whose parts draw nothing, writes nothing.
  if (first.empty()) return 0;
  const std::shared_ptr<Map_symbol> again = symbol_json_read(first);
  if (!again) std::abort();
  const std::string second = again->to_JSON();
  const std::shared_ptr<Map_symbol> third = Symbol_2D::create(second);
  if (!third || third->to_JSON() != second) std::abort();
  return 0;
}
