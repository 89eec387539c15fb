// Fuzzes the symbol factory over symbol JSON: any text gives a symbol, no
// symbol, one of the symbol readers' "Invalid JSON." exceptions or the
// parser's JSON errors. A symbol read writes JSON that reads back to the same
// text, and builds its drawing form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "cim_rasterizer/model/symbol.h"
#include "common/exception.h"
#include "common/json_exception.h"
#include "map_renderer/symbols/symbol.h"

namespace {

using Kaldo_pelltide::Map_renderer::Symbol;
using Kaldo_pelltide::Map_renderer::Symbol_2D;

std::shared_ptr<Symbol> read(const std::string& text) {
  try {
    return Symbol_2D::create(text);
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>& e) {
    if (std::strncmp(e->what(), "Invalid JSON.", 13) != 0) std::abort();
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::JSON_exception>&) {
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::shared_ptr<Symbol> symbol = read(text);
  if (!symbol) return 0;
  if (!symbol->get_internal_symbol()) std::abort();
  const std::string written = symbol->to_JSON();
  const std::shared_ptr<Symbol> again = Symbol_2D::create(written);
  if (!again || again->to_JSON() != written) std::abort();
  return 0;
}
