// Label_class: one class of labels of a layer, with its label expression.
// Shared between a layer and the label engine; read-only once made.
#pragma once

#include <memory>
#include <utility>

#include "labeling/expressions/label_expression.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Label_class {
 public:
  explicit Label_class(std::shared_ptr<Label_expression> expression = std::make_shared<Label_expression_>())
      : expression_(std::move(expression)) {}
  virtual ~Label_class() = default;

  const std::shared_ptr<Label_expression>& get_label_expression() const { return expression_; }

 private:
  std::shared_ptr<Label_expression> expression_;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
