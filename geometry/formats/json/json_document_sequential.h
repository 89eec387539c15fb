// JSON_document_sequential: a Common::JSON_iterator over a JSON document
// already parsed into the document model, handing out the tokens the pull
// parser gives for the same text, so that one JSON reader serves text and
// documents alike. It does not own the document, which must outlive it and
// stay unchanged while it is read; made on the stack for one read by one
// thread.
#pragma once

#include <string>
#include <vector>

#include "common/json_iterator.h"
#include "common/json_value.h"

namespace Kaldo_pelltide {
namespace Geometry {

class JSON_document_sequential final : public Common::JSON_iterator {
 public:
  /// Before the first token. Requires: `root` outlives the reader.
  explicit JSON_document_sequential(const Common::JSON_value& root) : root_(&root) {}

  /// The next token, depth first; members come in the object's iteration
  /// order. The first call needs an object or array root, else a
  /// JSON_parser_exception of code 4. After the root has closed, end_of_data
  /// on every call.
  JSON_token next_token() override;
  JSON_token current_token() const override { return token_; }
  /// On a start token, steps over the container without visiting it and
  /// leaves the reader on its end token; nothing otherwise.
  void skip_children() override;
  /// The member name on a field name, the value on a string; every other
  /// token throws a JSON_parser_exception of code 1.
  std::string current_string() const override;
  /// On a number token; else code 1.
  double current_double_value() const override;
  /// On an int32 token only; else code 1.
  int current_int32_value() const override;
  /// On an int32 or int64 token; else code 1.
  long long current_int64_value() const override;

 private:
  // The value the current token stands for: the innermost object's current
  // pair value or the innermost array's current element.
  const Common::JSON_value& current_value_() const;
  JSON_token classify_(const Common::JSON_value& value);

  const Common::JSON_value* root_;
  bool started_ = false;
  JSON_token token_ = end_of_data;
  std::vector<Common::JSON_value::Value_type> kinds_;  // containers entered, innermost last
  std::vector<Common::JSON_object::Iterator> objects_;
  std::vector<Common::JSON_array::Iterator> arrays_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
