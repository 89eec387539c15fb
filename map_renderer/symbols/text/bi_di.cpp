// Bi_di over ICU's ubidi functions, which left-to-right texts skip.
#include "map_renderer/symbols/text/bi_di.h"

#include <unicode/ubidi.h>

#include "map_renderer/symbols/text/char_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// One paragraph object and run list kept per thread between analyses:
// ICU's object keeps the buffers it grew and the list its room, so the next
// text's analysis allocates nothing.
struct Spare_bidi {
  UBiDi* bidi = nullptr;
  std::vector<Bi_di::Run> runs;
  ~Spare_bidi() {
    if (bidi) ubidi_close(bidi);
  }
};
thread_local Spare_bidi spare;

}  // namespace

Bi_di::Bi_di() : m_bidi(spare.bidi ? spare.bidi : ubidi_open()) {
  if (spare.bidi) m_runs.swap(spare.runs);
  spare.bidi = nullptr;
}

Bi_di::~Bi_di() {
  if (!m_bidi) return;
  if (spare.bidi) {
    ubidi_close(m_bidi);
  } else {
    spare.bidi = m_bidi;
    m_runs.clear();
    spare.runs.swap(m_runs);
  }
}

bool Bi_di::set_text(const std::vector<unsigned short>& text) {
  m_runs.clear();
  if (!m_bidi) return false;
  UErrorCode status = U_ZERO_ERROR;
  const auto length = std::int32_t(text.size());
  // A text of left-to-right classes only is one run whatever ICU is asked:
  // the answer without its paragraph analysis, most labels' case.
  if (!text.empty() && stays_left_to_right(text.data(), text.size())) {
    m_runs.push_back({0, length, left_to_right});
    return true;
  }
  static_assert(sizeof(UChar) == sizeof(unsigned short), "UTF-16 units");
  ubidi_setPara(m_bidi, reinterpret_cast<const UChar*>(text.data()), length, UBIDI_DEFAULT_LTR, nullptr, &status);
  if (U_FAILURE(status)) return false;
  const UBiDiDirection direction = ubidi_getDirection(m_bidi);
  if (direction != UBIDI_MIXED) {
    m_runs.push_back({0, length, std::int32_t(direction)});
    return true;
  }
  const std::int32_t count = ubidi_countRuns(m_bidi, &status);
  if (U_FAILURE(status)) return false;
  m_runs.reserve(std::size_t(count));
  for (std::int32_t i = 0; i < count; ++i) {
    Run run{0, 0, 0};
    run.direction = std::int32_t(ubidi_getVisualRun(m_bidi, i, &run.logical_start, &run.length));
    m_runs.push_back(run);
  }
  return true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
