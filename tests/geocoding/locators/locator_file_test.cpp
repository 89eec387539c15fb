// The ".loc" reader: lines, keys, quotes, the joined property set, the memory
// limit and dictionary settings, create_locator's failures and the guard
// against a locator file that leads back to itself.
#include "geocoding/locators/locator_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "test_locators.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries parse_(const std::string& text) {
  Locator_properties properties;
  std::istringstream in(text);
  parse_locator_properties(in, properties);
  return Entries(properties.begin(), properties.end());
}

TEST(Locator_file, lines_become_entries) {
  struct Case {
    const char* text;
    Entries entries;
  };
  const Case cases[] = {
      {"; only a comment\n\n   \n", {}},
      {"Key\n", {{"Key", ""}}},
      {"=x\n", {{"", "x"}}},
      {"a = b = c\n", {{"a", "b = c"}}},
      {"Name = x ; note\n", {{"Name", "x ; note"}}},
      {"  ;indented comment\r\nK=v\r\n", {{"K", "v"}}},
      {"Q = \"  a b  \"", {{"Q", "a b"}}},
      {"Q = \"x", {{"Q", "\"x"}}},
      {"Q = \"\"", {{"Q", ""}}},
      {"Q = \"", {{"Q", "\""}}},
      {"Q = a\"b\"", {{"Q", "a\"b\""}}},
      // A byte-order mark stays part of the first key.
      {"\xEF\xBB\xBF" "CL.Locator = A", {{"\xEF\xBB\xBF" "CL.Locator", "A"}}},
      // Keys are ordered by length first; equal keys ignoring case stay in file order.
      {"cl.locator = A\nBB = 2\nCL.LOCATOR = B\n", {{"BB", "2"}, {"cl.locator", "A"}, {"CL.LOCATOR", "B"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_(c.text), c.entries) << c.text;
}

TEST(Locator_file, keys_compare_ignoring_case_and_by_length) {
  Locator_properties properties;
  std::istringstream in("cl.locator = A\nCL.LOCATOR = B\nCL.Locators = C\n");
  parse_locator_properties(in, properties);
  EXPECT_EQ(properties.count("CL.Locator"), 2u);
  EXPECT_EQ(properties.count("CL.Locators"), 1u);
  EXPECT_EQ(properties.find("CL.Locator")->second, "A");
}

TEST(Locator_file, property_set_joins_values_of_a_key) {
  struct Case {
    const char* text;
    const char* name;
    const wchar_t* value;
  };
  const Case cases[] = {
      {"Fields = Street\nfields = City\n", "Fields", L"Street|City"},
      {"Fields =\nFields = City\n", "Fields", L"City"},
      {"Fields = Street\nFields =\n", "Fields", L"Street|"},
      {"Name = \xC3\xA9t\xC3\xA9\n", "Name", L"\u00e9t\u00e9"},
  };
  for (const Case& c : cases) {
    Locator_properties properties;
    std::istringstream in(c.text);
    parse_locator_properties(in, properties);
    const auto set = make_locator_property_set(properties);
    std::vector<std::string> keys;
    set->get_property_keys(keys);
    EXPECT_EQ(keys, std::vector<std::string>{c.name}) << c.text;
    Variant v;
    ASSERT_TRUE(set->get_property(c.name, v)) << c.text;
    EXPECT_EQ(v.type, Variant::Variant_type::text);
    EXPECT_EQ(v.text, c.value) << c.text;
  }
  Locator_properties none;
  std::vector<std::string> keys{"stale"};
  make_locator_property_set(none)->get_property_keys(keys);
  EXPECT_TRUE(keys.empty());
}

TEST(Locator_file, memory_limit) {
  struct Case {
    const char* value;
    bool parsed;
    std::uint32_t limit;
  };
  const Case cases[] = {
      {"64 MB", true, 67108864u},
      {"512kb", true, 524288u},
      {"100000", true, 100000u},
      {"2 GB", true, 2147483648u},
      {"3 gb", true, 3221225472u},
      {"12 bytes", true, 12u},
      {"0", false, 0u},
      {"-5", false, 0u},
      {"many", false, 0u},
      // From 4 GiB up the 32-bit setting is clamped, never wrapped.
      {"4 GB", true, 4294967295u},
      {"4294967296", true, 4294967295u},
      {"4294967295", true, 4294967295u},
      {"9223372036854775807 GB", true, 4294967295u},
      {"99999999999999999999999", true, 4294967295u},
  };
  for (const Case& c : cases) {
    std::uint32_t limit = 0;
    EXPECT_EQ(parse_memory_limit(c.value, limit), c.parsed) << c.value;
    EXPECT_EQ(limit, c.limit) << c.value;
  }
}

TEST(Locator_file, settings_from_the_file) {
  struct Case {
    const char* text;
    std::uint32_t memory_limit;
    bool unmanaged;
  };
  const Case cases[] = {
      {"", Geocoder_settings::default_memory_limit, false},
      {"UseManagedDictionaries = TRUE\n", Geocoder_settings::default_memory_limit, false},
      {"UseManagedDictionaries = 1\n", Geocoder_settings::default_memory_limit, true},
      {"RuntimeMemoryLimit = 64 MB\nruntimememorylimit = 1 GB\n", 67108864u, false},
      {"RuntimeMemoryLimit = many\n", Geocoder_settings::default_memory_limit, false},
  };
  for (const Case& c : cases) {
    Locator_properties properties;
    std::istringstream in(c.text);
    parse_locator_properties(in, properties);
    Geocoder_settings settings;
    apply_locator_file_settings(properties, settings);
    EXPECT_EQ(settings.memory_limit, c.memory_limit) << c.text;
    EXPECT_EQ(settings.unmanaged_dictionaries, c.unmanaged) << c.text;
  }
}

TEST(Locator_file, a_generated_locator_file) {
  std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/town.loc");
  ASSERT_TRUE(in.is_open());
  Locator_properties properties;
  parse_locator_properties(in, properties);
  Geocoder_settings settings;
  settings.unmanaged_dictionaries = true;
  apply_locator_file_settings(properties, settings);
  EXPECT_EQ(settings.memory_limit, 67108864u);
  EXPECT_FALSE(settings.unmanaged_dictionaries);
  EXPECT_EQ(properties.find("description")->second, "Generated town");
}

class Locator_file_on_disk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("pelltide_locator_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write_(const std::string& name, const std::string& text) {
    const std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  std::filesystem::path dir_;
};

int code_of_(const std::string& path) {
  try {
    create_locator(path, Geocoder_settings(), false, nullptr);
  } catch (const Geocode_exception& e) {
    return e.code;
  }
  return -1;
}

TEST_F(Locator_file_on_disk, failures_of_create) {
  Test_support::expect_throw_with_message<std::invalid_argument>([] { Geocoder::create(""); },
                                                                 "Locator path cannot be empty");
  // A file that does not open, and a folder, are named in the message.
  for (const std::string& path : {(dir_ / "missing.loc").string(), dir_.string()}) {
    try {
      Geocoder::create(path);
      ADD_FAILURE() << path;
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(e.code, Geocode_error::cannot_open);
      EXPECT_EQ(e.message, path + ": cannot be opened");
    }
  }
}

TEST_F(Locator_file_on_disk, a_file_being_loaded_is_refused) {
  const std::string path = write_("town.loc", "CL.Locator = Town\n");
  // Reached again through a relative spelling while it is being loaded.
  const std::string detour = (dir_ / "." / "town.loc").string();
  const Locator_load_guard outer(std::filesystem::canonical(path).string());
  EXPECT_EQ(code_of_(detour), Geocode_error::invalid_configuration);
  try {
    const Locator_load_guard again(std::filesystem::canonical(path).string());
    ADD_FAILURE() << "a second guard on one path";
  } catch (const Geocode_exception& e) {
    EXPECT_EQ(e.code, Geocode_error::invalid_configuration);
    EXPECT_TRUE(e.message.empty());
  }
}

TEST_F(Locator_file_on_disk, the_guard_is_released_after_a_failure) {
  const std::string path = write_("town.loc", "Name = Town\n");
  const std::string canonical = std::filesystem::canonical(path).string();
  EXPECT_THROW(create_locator(path, Geocoder_settings(), false, nullptr), Geocode_exception);
  // Nothing stays marked once create_locator has returned, by value or by throwing.
  EXPECT_NO_THROW(Locator_load_guard{canonical});
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
