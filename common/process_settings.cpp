/*
 * Holds the process-wide settings in two independent atomics, beside a clamp table built at
 * compile time. The graphics API leaves 0 once, through whichever of its getter and setter comes
 * first, while the ARB flag can be stored again.
 */
#include "common/process_settings.h"

#include <array>
#include <atomic>

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

// Several rendering threads may make the first read at once; they agree through
// the compare-and-swap.
std::atomic<int> g_graphics_API{0};
std::atomic<bool> g_force_ARB{false};

constexpr std::array<unsigned char, 768> make_clamp_table() {
  std::array<unsigned char, 768> table{};
  // Entry i stands for the value i - 256: entry 255 (-1) holds 0, entry 300 holds 44 and entry 600
  // (344) holds 255.
  for (int i = 0; i < 768; ++i) table[i] = static_cast<unsigned char>(i < 256 ? 0 : i < 512 ? i - 256 : 255);
  return table;
}

constexpr std::array<unsigned char, 768> clamp_table = make_clamp_table();

}  // namespace

Graphics_API get_graphics_API() {
  int expected = 0;
  const int fixed = static_cast<int>(Graphics_API::OpenGL_ES);
  if (g_graphics_API.compare_exchange_strong(expected, fixed)) return Graphics_API::OpenGL_ES;
  // The failed exchange has loaded the value already fixed into expected.
  return static_cast<Graphics_API>(expected);
}

void set_graphics_API(Graphics_API) {
  int expected = 0;
  if (!g_graphics_API.compare_exchange_strong(expected, static_cast<int>(Graphics_API::OpenGL_ES)))
    throw_exception("Graphics API has already been set!",
                    "void Kaldo_pelltide::Common::set_graphics_API(Kaldo_pelltide::Common::Graphics_API)");
}

void set_force_OpenGL_ARB(bool force) { g_force_ARB.store(force); }

bool is_OpenGL_ARB() { return g_force_ARB.load(); }

const unsigned char* byte_clamp() { return clamp_table.data() + 256; }

int highest_bit(int v) {
  const auto u = static_cast<unsigned>(v);
  // __builtin_clz is undefined for 0; 10 has 28 leading zeros, which gives 3.
  return u == 0 ? -1 : 31 - __builtin_clz(u);
}

}  // namespace Common
}  // namespace Kaldo_pelltide
