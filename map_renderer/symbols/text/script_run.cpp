// ScriptRun: script runs with ICU's script property and a stack of open
// paired characters.
#include "map_renderer/symbols/text/script_run.h"

#include <algorithm>
#include <array>

#include "map_renderer/symbols/text/char_properties.h"

const int ScriptRun::pairedChars[] = {0x0028, 0x0029, 0x003C, 0x003E, 0x005B, 0x005D, 0x007B, 0x007D, 0x00AB,
                                      0x00BB, 0x2018, 0x2019, 0x201C, 0x201D, 0x2039, 0x203A, 0x3008, 0x3009,
                                      0x300A, 0x300B, 0x300C, 0x300D, 0x300E, 0x300F, 0x3010, 0x3011, 0x3014,
                                      0x3015, 0x3016, 0x3017, 0x3018, 0x3019, 0x301A, 0x301B};

const int ScriptRun::pairedCharPower = 1 << ScriptRun::highBit(ScriptRun::pairedCharCount);
const int ScriptRun::pairedCharExtra = ScriptRun::pairedCharCount - ScriptRun::pairedCharPower;

static_assert(sizeof(ScriptRun::pairedChars) / sizeof(ScriptRun::pairedChars[0]) == ScriptRun::pairedCharCount,
              "one entry per paired character");
static_assert(ScriptRun::pairedCharPower == 32 && ScriptRun::pairedCharExtra == 2, "binary search of 34 entries");

ScriptRun::ScriptRun(const unsigned short* chars, int start, int length)
    : m_char_start(start),
      m_char_limit(start + length),
      m_chars(chars),
      m_run_start(start),
      m_run_end(start),
      m_run_script(-1),
      m_paren_top(-1) {}  // entries are written before they are read

namespace {

// Whether c may be a paired character, so that only those are searched for:
// the Latin-1 ones by a table of the list's own entries, the others lie in
// two blocks (U+2018 to U+203A and U+3008 to U+301B).
bool may_pair(int c) {
  static const std::array<bool, 256> latin1 = [] {
    std::array<bool, 256> t{};
    for (const int p : ScriptRun::pairedChars)
      if (p < 256) t[std::size_t(p)] = true;
    return t;
  }();
  if (c >= 0x3008) return c <= 0x301B;
  if (c >= 0x2018) return c <= 0x203A;
  return c >= 0 && c < 256 && latin1[std::size_t(c)];
}

}  // namespace

int ScriptRun::getPairIndex(int c) {
  int index = c >= pairedChars[pairedCharExtra] ? pairedCharExtra : 0;
  for (int step = pairedCharPower; step > 1;) {
    step >>= 1;
    if (c >= pairedChars[index + step]) index += step;
  }
  return pairedChars[index] == c ? index : -1;
}

bool ScriptRun::next() {
  if (m_run_end >= m_char_limit) return false;
  // The run's state in locals, stored back when it ends, so that the loop
  // keeps it in registers.
  int end = m_run_end, script = 0 /* common */, top = m_paren_top;
  // The lowest stack entry this run has touched; entries above it take the
  // run's script once the run has one.
  int start_sp = top;
  m_run_start = end;
  for (; end < m_char_limit; ++end) {
    const int first = end;
    int ch = m_chars[end];
    if (ch >= 0xD800 && ch <= 0xDBFF && end + 1 < m_char_limit) {
      const int low = m_chars[end + 1];
      if (low >= 0xDC00 && low <= 0xDFFF) {
        ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
        ++end;
      }
    }
    int sc = Kaldo_pelltide::Map_renderer::script_of(ch);
    const int p = may_pair(ch) ? getPairIndex(ch) : -1;
    if (p >= 0 && (p & 1) == 0) {
      // An opening character beyond the stack's depth is not remembered: its
      // closing partner then takes its own script.
      if (top + 1 < paren_stack_size) m_paren_stack[++top] = {p, script};
    } else if (p > 0 && top >= 0) {
      const int open = p & ~1;
      int k = top;
      while (k >= 0 && m_paren_stack[k].pair_index != open) --k;
      if (k >= 0) {
        top = k;
        start_sp = std::min(start_sp, k);
        sc = m_paren_stack[k].script_code;
      } else {
        top = -1;
        start_sp = -1;
      }
    }
    if (!sameScript(script, sc)) {
      end = first;
      break;
    }
    if (script <= 1 && sc > 1) {
      script = sc;
      for (int i = start_sp + 1; i <= top; ++i) m_paren_stack[i].script_code = sc;
      start_sp = top;
    }
    if (p > 0 && (p & 1) != 0 && top >= 0) {
      --top;
      // Never below −1: the loop above starts at start_sp + 1, which must be
      // an entry of the stack.
      start_sp = std::max(start_sp - 1, -1);
    }
  }
  m_run_end = end;
  m_run_script = script;
  m_paren_top = top;
  return true;
}
