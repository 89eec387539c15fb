// The per-thread GL context epochs, numbered across the process.
#include "hal/gl/gl_context_epoch.h"

#include <atomic>

namespace Kaldo_pelltide {
namespace HAL {

namespace {

std::atomic<unsigned> last_epoch_{0};
thread_local unsigned current_epoch_ = 0;

}  // namespace

unsigned current_gl_context_epoch() { return current_epoch_; }

void begin_gl_context_epoch() { current_epoch_ = ++last_epoch_; }

}  // namespace HAL
}  // namespace Kaldo_pelltide
