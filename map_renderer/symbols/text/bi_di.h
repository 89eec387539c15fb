// Bi_di: the bidirectional runs of one paragraph of UTF-16 text, in visual
// order, from ICU's bidirectional algorithm. Owns its ICU paragraph object
// while it lives (then the thread keeps it for the next Bi_di); one thread at
// a time.
#pragma once

#include <cstdint>
#include <vector>

struct UBiDi;

namespace Kaldo_pelltide {
namespace Map_renderer {

class Bi_di {
 public:
  // ICU's direction of a run.
  enum Direction : std::int32_t { left_to_right = 0, right_to_left = 1 };
  struct Run {
    std::int32_t logical_start;
    std::int32_t length;
    std::int32_t direction;
  };

  // Opens the paragraph object; is_open() tells whether ICU gave one.
  Bi_di();
  ~Bi_di();
  Bi_di(const Bi_di&) = delete;
  Bi_di& operator=(const Bi_di&) = delete;

  bool is_open() const { return m_bidi != nullptr; }

  // Analyses text as one paragraph whose base direction comes from its first
  // strong character (left to right when it has none) and replaces runs()
  // by its runs in visual order. False when ICU fails (runs() then empty or
  // partial) or the object is not open.
  bool set_text(const std::vector<unsigned short>& text);

  const std::vector<Run>& runs() const { return m_runs; }

 private:
  UBiDi* m_bidi;
  std::vector<Run> m_runs;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
