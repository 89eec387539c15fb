#include "map_renderer/symbols/sequence_name.h"

#include <functional>
#include <set>

#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

const Sequence_name Sequence_name::empty_name = Sequence_name::lasting("");

Sequence_name Sequence_name::lasting(const char* name) {
  // One string per text, in a store that is never destroyed (names may be
  // copied until the very end of the process); the empty owner leaves copying
  // and dropping the pointer without atomic operations.
  static Common::Mutex mutex;
  static auto* const kept = new std::set<std::string, std::less<>>();
  Common::Mutex_lock lock(mutex);
  const std::string& text = *kept->emplace(name).first;
  return Sequence_name(std::shared_ptr<const std::string>(std::shared_ptr<const std::string>(), &text));
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
