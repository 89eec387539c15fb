// Loading a definition of the generated test locators, with the engine's
// "NoOp" plugin stood in for by a test plugin until the engine has its own.
#pragma once

#include <memory>
#include <string>

#include "common/string_utils.h"
#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/plugins/plugin_registry.h"
#include "geocoding/store/plain_file.h"
#include "geocoding/values/geocode_exception.h"
#include "test_locators.h"
#include "tests/geocoding/expressions/expression_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace Definition_test {

inline std::wstring wide(const std::string& utf8) {
  std::wstring w;
  Common::String_utils::string_to_wstring(utf8, w);
  return w;
}

inline void ensure_no_op_plugin() {
  static const bool registered = [] {
    try {
      create_plugin("NoOp");
    } catch (const Geocode_exception&) {
      register_plugin("NoOp", [] { return std::make_shared<Expression_test::Test_plugin>(); });
    }
    return true;
  }();
  (void)registered;
}

inline std::shared_ptr<Orbisk_configuration> load_definition(const std::string& file,
                                                             const std::shared_ptr<Property_set>& locator) {
  ensure_no_op_plugin();
  auto stream = std::make_shared<Plain_file>();
  stream->initialize(std::string(PELLTIDE_TEST_LOCATORS) + "/" + file);
  return std::make_shared<Orbisk_configuration>(stream, locator);
}

}  // namespace Definition_test
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
