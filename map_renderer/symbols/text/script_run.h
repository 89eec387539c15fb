// ScriptRun: walks a UTF-16 text in runs of one script, paired brackets and
// quotes taking the script of the run that encloses them. It reads the
// caller's units without owning them; one thread at a time.
#pragma once

#include <unicode/uobject.h>

class ScriptRun : public icu::UObject {
 public:
  // Over chars[start, start + length); the first next() gives the first run.
  // Requires: chars holds start + length units and outlives the iterator.
  ScriptRun(const unsigned short* chars, int start, int length);

  // Moves to the next run and returns true; false after the last one. A
  // surrogate pair is one character and never split between runs.
  bool next();

  int char_start() const { return m_char_start; }
  int run_start() const { return m_run_start; }
  int run_end() const { return m_run_end; }
  // ICU script code of the current run (0 common when the run has no script
  // of its own).
  int run_script() const { return m_run_script; }

  // The index of the highest set bit of n; −32 for n <= 0.
  static constexpr int highBit(int n) {
    if (n <= 0) return -32;
    int bit = 0;
    for (int step = 16; step >= 1; step /= 2) {
      if (n >= (1 << step)) {
        n >>= step;
        bit += step;
      }
    }
    return bit;
  }
  // The position of c in pairedChars (opening characters even, closing odd),
  // or −1.
  static int getPairIndex(int c);
  // Common (0), inherited (1) and invalid (−1) join any script.
  static bool sameScript(int a, int b) { return a <= 1 || b <= 1 || a == b; }

  static const int pairedChars[];
  static constexpr int pairedCharCount = 34;
  // 1 << highBit(pairedCharCount), and what lies beyond it.
  static const int pairedCharPower;
  static const int pairedCharExtra;

 private:
  struct Paren_record {
    int pair_index;
    int script_code;
  };
  static constexpr int paren_stack_size = 128;

  // Set once by the constructor.
  int m_char_start;
  int m_char_limit;
  const unsigned short* m_chars;
  // The current run.
  int m_run_start;
  int m_run_end;
  int m_run_script;
  // Open paired characters not yet closed, kept from run to run.
  // Invariant: −1 <= m_paren_top < paren_stack_size.
  Paren_record m_paren_stack[paren_stack_size];
  int m_paren_top;
};
