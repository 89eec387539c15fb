// A relationship of the locator's data: for each id of one side, the ids it
// links to on the other (word ids to key ids, stan key ids to key ids, keys
// to records). One thread at a time (reads go through block caches).
#pragma once

#include <memory>

#include "geocoding/store/results_browser.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Relationship {
 public:
  virtual ~Relationship() = default;
  // The number of ids of the linking side.
  virtual unsigned num_ids() = 0;
  // The ids linked from `id` (a browser with its own copy of them).
  virtual std::shared_ptr<Results_browser<Search_result_item>> get_links(unsigned id) = 0;
  virtual unsigned num_fields() const = 0;
  virtual unsigned get_field(unsigned position) const = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
