/*
 * Lets a reload skip a feature that already carries labels of the queried class, judged by the
 * engine's live feature map.
 */
#include "labeling/engine/label_data_source.h"

#include "labeling/families/feature_family.h"

namespace Kaldo_pelltide {
namespace Labeling {

bool Feature_recognizer_::is_feature_known(const Feature_data::Id& id) {
  const auto found = features_->find(id);
  return found != features_->end() && found->second->has_label_family(label_class_);
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
