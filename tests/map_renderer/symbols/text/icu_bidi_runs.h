// ICU's bidirectional analysis of a text as one paragraph of default
// direction left to right, asked directly: the runs as Bi_di reports them,
// the reference for Bi_di whichever way it finds its runs.
#pragma once

#include <unicode/ubidi.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "map_renderer/symbols/text/bi_di.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Empty when ICU reports an error.
inline std::optional<std::vector<Bi_di::Run>> icu_bidi_runs(UBiDi* bidi, const std::vector<unsigned short>& text) {
  UErrorCode status = U_ZERO_ERROR;
  ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.data()), std::int32_t(text.size()), UBIDI_DEFAULT_LTR,
                nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;
  const UBiDiDirection direction = ubidi_getDirection(bidi);
  if (direction != UBIDI_MIXED) return std::vector<Bi_di::Run>{{0, std::int32_t(text.size()), std::int32_t(direction)}};
  std::vector<Bi_di::Run> runs;
  const std::int32_t count = ubidi_countRuns(bidi, &status);
  if (U_FAILURE(status)) return std::nullopt;
  for (std::int32_t i = 0; i < count; ++i) {
    Bi_di::Run run{0, 0, 0};
    run.direction = ubidi_getVisualRun(bidi, i, &run.logical_start, &run.length);
    runs.push_back(run);
  }
  return runs;
}

// Runs compare member by member.
inline bool same_run(const Bi_di::Run& a, const Bi_di::Run& b) {
  return a.logical_start == b.logical_start && a.length == b.length && a.direction == b.direction;
}
inline bool same_runs(const std::vector<Bi_di::Run>& a, const std::vector<Bi_di::Run>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_run(a[i], b[i])) return false;
  return true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
