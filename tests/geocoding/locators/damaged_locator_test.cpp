// Damaged copies of the generated street locators, opened as an app opens a
// locator: each copy is made in a fresh folder with one damage of one file
// (a zeroed page, two pages swapped, a cut, a run of 0xFF or of garbage, a
// changed name), then geocodes and reverse-geocodes a few addresses under
// the fields the locator names. Every copy is either refused with a message
// that names the damaged file and what is wrong, or answers exactly as the
// intact locator does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geocoding/locators/geocoder.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/model/point.h"
#include "tests/geocoding/parsing/street_locator_support.h"
#include "tests/support/damaged_bytes.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Street_test::street_model;

// One damage of one file's bytes; offsets past the end change nothing.
using Damage_fn = std::function<void(std::string&)>;

Damage_fn zero_page(std::size_t p) {
  return [p](std::string& b) { Damage_test::zero_page(b, p); };
}

Damage_fn swap_pages(std::size_t p, std::size_t q) {
  return [p, q](std::string& b) { Damage_test::swap_pages(b, p, q); };
}

Damage_fn run_of(std::size_t at, std::size_t n, unsigned seed) {
  // seed 0: 0xFF bytes; otherwise a fixed pseudo-random run.
  return [at, n, seed](std::string& b) {
    std::uint32_t state = seed;
    Damage_test::fill_run(b, at, n, [&] {
      state = state * 1103515245u + 12345u;
      return static_cast<char>(seed == 0 ? 0xFF : state >> 24);
    });
  };
}

Damage_fn cut(std::size_t at) {
  return [at](std::string& b) { Damage_test::cut(b, at); };
}

// The bytes `at` bytes into the first run equal to `context` become `bytes`.
Damage_fn text_changed(std::string context, std::size_t at, std::string bytes) {
  return [context, at, bytes](std::string& b) {
    const std::size_t found = b.find(context);
    if (found == std::string::npos) {
      ADD_FAILURE() << "not in the file: " << context;
      return;
    }
    b.replace(found + at, bytes.size(), bytes);
  };
}

// A name as the definition writes it: its length (16 bits), then its bytes.
std::string text_record(const std::string& text) {
  return std::string(1, static_cast<char>(text.size())) + '\0' + text;
}

struct Damage {
  const char* name;
  const char* extension;
  Damage_fn apply;
  // The generated locator damaged.
  const char* locator = "streets";
  // A refusal must say this of the damage; empty: any reason, or the
  // intact answers.
  const char* reason = "";
};

// What the locator answers, as text: the candidates of a few addresses
// (one misspelt, one bare number) and the addresses at a few points.
std::string damaged_answers(Geocoder& locator) {
  const auto& model = street_model();
  // Under the name the locator gives its single-line input, as an app asks.
  const Field* single_line = locator.get_single_line_field();
  const std::string key = single_line ? single_line->name : "SingleLine";
  std::vector<std::string> addresses;
  for (std::size_t i : {0u, 13u, 40u, 77u})
    addresses.push_back(model.records[i].house + " " + model.streets[model.records[i].street]);
  addresses.push_back("72 ASASLAW LN");
  addresses.push_back("5");
  const std::vector<std::string> all{"*"};
  std::ostringstream text;
  const auto write = [&text](const std::vector<Address_candidate>& candidates) {
    for (const Address_candidate& c : candidates) {
      text << c.address << " | " << c.score;
      if (const auto* p = dynamic_cast<const Geometry::Point*>(c.location.get()))
        text << " | " << p->get_xy().x << ' ' << p->get_xy().y;
      for (const auto& a : std::map<std::string, std::string>(c.attributes.begin(), c.attributes.end()))
        text << " | " << a.first << '=' << a.second;
      text << '\n';
    }
    text << "--\n";
  };
  std::vector<Address_candidate> out;
  for (const std::string& address : addresses) {
    locator.geocode_address({{key, address}}, false, false, &all, nullptr, nullptr, out);
    write(out);
  }
  for (std::size_t i : {3u, 30u, 60u}) {
    locator.reverse_geocode(Geometry::Point(model.records[i].x + 0.5, model.records[i].y), 2.0, false, &all,
                            nullptr, out);
    write(out);
  }
  return text.str();
}

class Damaged_locator : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Definition_test::ensure_no_op_plugin(); }

  // The intact files and answers of a generated locator, read once.
  struct Intact {
    std::map<std::string, std::string> files;  // by extension
    std::string answers;
  };
  static const Intact& intact(const std::string& locator) {
    static std::map<std::string, Intact> all;
    auto found = all.find(locator);
    if (found != all.end()) return found->second;
    Intact intact;
    const std::string base = std::string(PELLTIDE_TEST_LOCATORS) + "/" + locator;
    for (const char* extension : {".loc", ".locb", ".lox"})
      intact.files[extension] = Damage_test::read_file(base + extension);
    intact.answers = damaged_answers(*Geocoder::create(base + ".loc"));
    return all.emplace(locator, std::move(intact)).first->second;
  }

  // A fresh folder with the locator's three files, `damage` applied.
  std::string make_copy(const Damage& damage) {
    std::string dir = (std::filesystem::temp_directory_path() / "pelltide_damaged_locator_XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) return std::string();
    for (const auto& file : intact(damage.locator).files) {
      std::string bytes = file.second;
      if (file.first == damage.extension) damage.apply(bytes);
      Damage_test::write_file(dir + "/" + damage.locator + file.first, bytes);
    }
    dirs_.push_back(dir);
    return dir;
  }

  void TearDown() override {
    for (const std::string& dir : dirs_) std::filesystem::remove_all(dir);
  }

  // Refused with the damaged file named and what is wrong with it, or the
  // intact answers; with a reason, refused for it at opening, code 1.
  void check(const Damage& damage) {
    SCOPED_TRACE(damage.name);
    const std::string dir = make_copy(damage);
    ASSERT_FALSE(dir.empty());
    const std::string damaged = dir + "/" + damage.locator + damage.extension;
    const bool refusal = *damage.reason != 0;
    std::unique_ptr<Geocoder> locator;
    try {
      locator = Geocoder::create(dir + "/" + damage.locator + ".loc");
      EXPECT_FALSE(refusal) << "opens";
      EXPECT_EQ(damaged_answers(*locator), intact(damage.locator).answers);
    } catch (const Geocode_exception& e) {
      if (refusal) {
        EXPECT_EQ(locator, nullptr) << "refused only when geocoding: " << e.message;
        EXPECT_EQ(e.code, Geocode_error::bad_format);
        EXPECT_NE(e.message.find(damage.reason), std::string::npos) << e.message;
      }
      // The damaged file itself, not another of the locator's files, and
      // after it a reason.
      const std::size_t at = e.message.find(damaged);
      ASSERT_NE(at, std::string::npos) << e.message;
      const std::string rest = e.message.substr(at + damaged.size());
      EXPECT_TRUE(rest.rfind(": ", 0) == 0 && rest.find(": ", 2) != std::string::npos) << e.message;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not the geocoding exception: " << e.what();
    }
  }

  std::vector<std::string> dirs_;
};

TEST_F(Damaged_locator, definition) {
  const std::vector<Damage> damages = {
      {"0xFF run at 110", ".locb", run_of(110, 8, 0)},
      {"0xFF run at 247", ".locb", run_of(247, 8, 0)},
      {"0xFF run at 384", ".locb", run_of(384, 8, 0)},
      {"0xFF run at 626", ".locb", run_of(626, 8, 0)},
      {"0xFF run at 740", ".locb", run_of(740, 8, 0)},
      {"garbage run at 506", ".locb", run_of(506, 25, 7)},
      {"garbage run at 60", ".locb", run_of(60, 25, 11)},
      {"cut at 615", ".locb", cut(615)},
      {"cut at 400", ".locb", cut(400)},
      {"cut at 30", ".locb", cut(30)},
      {"zeroed page", ".locb", zero_page(0)},
  };
  for (const Damage& d : damages) check(d);
}

// A name of the definition changed or zeroed. The definition names its
// inputs where a dictionary feeds one and where the grammar reads one, its
// datasource fields where a value (a score's) reads one, and its searches
// where a result reads one: a name or number that the definition itself
// does not declare is damage, refused at opening. A name nothing else refers
// to reads as another valid name: the locator names that input so, and
// answers under it. What a parse lacks only for some addresses fails those,
// naming the definition.
TEST_F(Damaged_locator, definition_names) {
  const std::string street = text_record("Street");
  const std::vector<Damage> damages = {
      // The input "Street" (name, reserved word, alias) that the street
      // dictionary feeds.
      {"a letter of an input's name", ".locb", text_changed(street + std::string(2, '\0') + street, 5, "3"), "streets",
       "a dictionary feeds the input \"Street\", which the inputs do not declare"},
      {"a letter of a dictionary's input", ".locb", text_changed(street + text_record(" "), 3, "x"), "streets",
       "a dictionary feeds the input \"Sxreet\""},
      // The bytes of the fuzz input damaged_locator_field_names_zeroed.
      {"the input names zeroed", ".locb", [](std::string& b) { Damage_test::set_run(b, 114, 48, '\0'); }, "streets",
       "inputs, byte 111: an input without a name"},
      {"the single-line input's name, a letter changed", ".locb", text_changed(text_record("SingleLine"), 5, "1")},
      // The sample's multi-line grammar reads the inputs House and Street
      // (numbers 1 and 2), its street scored against datasource field 2.
      {"a grammar state reading the single-line input", ".locb",
       text_changed(std::string("\x01\x01\x02\x00\x01\x00\x04\x00", 8), 2, "\x03"), "streets_sample",
       "a state reads input 3, which is no address field of the inputs"},
      {"the field a score reads", ".locb", text_changed(std::string("\x03\x01\x02\x00", 4), 2, "\x09"),
       "streets_sample", "a value reads datasource field 8 of 3"},
      {"the input names zeroed", ".locb", text_changed(street + std::string(2, '\0') + street, 2, std::string(6, '\0')),
       "streets_sample", "an input without a name"},
      // The street locator's result reads the search its one state tags;
      // the sample's four alternatives tag it each.
      {"a search a result reads", ".locb", text_changed("\x05" + text_record("addr"), 4, "x"), "streets",
       "a value reads the search \"axdr\", which no state tags"},
      {"the one tag of a search", ".locb", text_changed(text_record(" ") + text_record("addr"), 5, "x"), "streets",
       "a value reads the search \"addr\", which no state tags"},
      {"one tag of a search among others", ".locb", text_changed(text_record(" ") + text_record("addr"), 5, "x"),
       "streets_sample"},
      // An output field's name zeroed (the bytes of the fuzz inputs
      // damaged_locator_match_addr_zeroed and damaged_locator_score_zeroed):
      // a candidate's address and score are read under their names.
      {"the output name Match_addr zeroed", ".locb", text_changed(text_record("Match_addr"), 2, std::string(10, '\0')),
       "streets", "mapping schema, byte 219: an output field without a name"},
      {"the output name Score zeroed", ".locb", text_changed(text_record("Score"), 2, std::string(5, '\0')), "streets",
       "mapping schema, byte 323: an output field without a name"},
      // An output field's source read as formatter 0: no value.
      {"an output field's source", ".locb", text_changed(std::string("\x00\x02", 2) + text_record("House"), 1, "\xc6")},
  };
  for (const Damage& d : damages) check(d);
}

TEST_F(Damaged_locator, data) {
  const std::vector<Damage> damages = {
      {"page 0 zeroed", ".lox", zero_page(0)},
      {"page 9 zeroed", ".lox", zero_page(9)},
      {"last page zeroed", ".lox", zero_page(71)},
      {"pages 1 and 7 swapped", ".lox", swap_pages(1, 7)},
      {"pages 30 and 50 swapped", ".lox", swap_pages(30, 50)},
      {"0xFF run at 29074", ".lox", run_of(29074, 8, 0)},
      {"0xFF run at 12961", ".lox", run_of(12961, 8, 0)},  // a run of links past the records
      {"0xFF run at 35892", ".lox", run_of(35892, 8, 0)},  // a record's value
      {"0xFF run at 44865", ".lox", run_of(44865, 8, 0)},  // points moved out of their block
      {"0xFF run at 150000", ".lox", run_of(150000, 8, 0)},
      {"garbage run at 29074", ".lox", run_of(29074, 49, 3)},
      {"garbage run at 200000", ".lox", run_of(200000, 25, 5)},
      {"cut at 20000", ".lox", cut(20000)},
      {"cut at 290000", ".lox", cut(290000)},
  };
  for (const Damage& d : damages) check(d);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
