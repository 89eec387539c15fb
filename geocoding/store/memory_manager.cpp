// The proxy consumer's forwarding to its inner consumer.
#include "geocoding/store/memory_manager.h"

namespace Kaldo_pelltide {
namespace Geocoding {

unsigned Memory_consumer_proxy::mc_get_unajustable_mem() {
  Memory_consumer* child = _mc_get_child_consumer();
  return _mc_get_own_consumption() + (child ? child->mc_get_unajustable_mem() : 0);
}

unsigned Memory_consumer_proxy::mc_get_adjustable_mem_max() {
  Memory_consumer* child = _mc_get_child_consumer();
  return child ? child->mc_get_adjustable_mem_max() : 0;
}

unsigned Memory_consumer_proxy::mc_get_adjustable_mem_used() {
  Memory_consumer* child = _mc_get_child_consumer();
  return child ? child->mc_get_adjustable_mem_used() : 0;
}

unsigned Memory_consumer_proxy::mc_get_adjustable_mem_limit() {
  Memory_consumer* child = _mc_get_child_consumer();
  return child ? child->mc_get_adjustable_mem_limit() : 0;
}

unsigned Memory_consumer_proxy::mc_set_adjustable_mem_limit(unsigned limit) {
  Memory_consumer* child = _mc_get_child_consumer();
  return child ? child->mc_set_adjustable_mem_limit(limit) : 0;
}

void Memory_consumer_proxy::mc_set_memory_manager(unsigned index, Memory_manager* manager) {
  if (Memory_consumer* child = _mc_get_child_consumer()) child->mc_set_memory_manager(index, manager);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
