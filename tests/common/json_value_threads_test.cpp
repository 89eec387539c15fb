// Several threads reading one parsed document at once: the first reader of
// an array makes its elements' handles, and every reader must get the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/json_value.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

// The address of every value, arrays visited through their handles, in
// document order; the typed getters' sum on the way.
void visit(const JSON_array& array, std::vector<const JSON_value*>& seen, double& sum) {
  for (unsigned i = 0; i < array.size(); ++i) {
    const std::shared_ptr<JSON_value>& value = array[i];
    seen.push_back(value.get());
    if (value->get_value_type() == JSON_value::value_array) {
      visit(static_cast<const JSON_array&>(*value), seen, sum);
    } else if (value->get_value_type() == JSON_value::value_object) {
      visit(*static_cast<const JSON_object&>(*value).get_JSON_array("ring"), seen, sum);
    } else {
      sum += array.get_double(i);
    }
  }
}

TEST(JSON_value_threads, readers_of_one_document_get_the_same_handles) {
  std::string text = "[";
  for (int i = 0; i < 200; ++i) {
    if (i != 0) text += ',';
    text += "[" + std::to_string(i) + ",[1.5,2.5],{\"ring\":[[3,4],[5,6]]}]";
  }
  text += "]";
  for (int round = 0; round < 5; ++round) {
    const JSON_array document(text);
    std::string written;
    std::vector<std::vector<const JSON_value*>> seen(4);
    std::vector<double> sums(seen.size());
    std::vector<std::string> texts(seen.size());
    std::vector<std::thread> readers;
    for (size_t k = 0; k < seen.size(); ++k) {
      readers.emplace_back([&, k] {
        visit(document, seen[k], sums[k]);
        document.to_JSON_string(texts[k]);
      });
    }
    for (std::thread& reader : readers) reader.join();
    for (size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k], seen[0]);
      EXPECT_EQ(sums[k], sums[0]);
      EXPECT_EQ(texts[k], text);
    }
    EXPECT_EQ(sums[0], 200 * 199 / 2 + 200 * (1.5 + 2.5 + 3 + 4 + 5 + 6));
  }
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
