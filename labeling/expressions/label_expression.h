// Label_expression: the expression a label class computes its text with. The
// expression language comes with the label engine; until then an expression
// knows only the attribute names it reads. A plain value; any thread.
#pragma once

#include <set>
#include <string>
#include <utility>

namespace Kaldo_pelltide {
namespace Labeling {

class Label_expression {
 public:
  Label_expression() = default;
  explicit Label_expression(std::set<std::string> attributes) : attributes_(std::move(attributes)) {}

  // The names of the attributes the expression reads, ordered.
  const std::set<std::string>& attributes_used() const { return attributes_; }

 private:
  std::set<std::string> attributes_;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
