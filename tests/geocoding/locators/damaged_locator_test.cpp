// Damaged copies of the generated street locator, opened as an app opens a
// locator: each copy is made in a fresh folder with one damage of one file
// (a zeroed page, two pages swapped, a cut, a run of 0xFF or of garbage),
// then geocodes and reverse-geocodes a few addresses. Every copy is either
// refused with a message that names the damaged file or answers exactly as
// the intact locator does.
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

struct Damage {
  const char* name;
  const char* extension;
  Damage_fn apply;
};

// What the locator answers, as text: the candidates of a few addresses
// (one misspelt, one bare number) and the addresses at a few points.
std::string damaged_answers(Geocoder& locator) {
  const auto& model = street_model();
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
    locator.geocode_address({{"SingleLine", address}}, false, false, &all, nullptr, nullptr, out);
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
  static void SetUpTestSuite() {
    Definition_test::ensure_no_op_plugin();
    for (const char* extension : {".loc", ".locb", ".lox"})
      intact_[extension] =
          Damage_test::read_file(std::string(PELLTIDE_TEST_LOCATORS) + "/streets" + extension);
    auto locator = Geocoder::create(std::string(PELLTIDE_TEST_LOCATORS) + "/streets.loc");
    intact_answers_ = damaged_answers(*locator);
  }

  // A fresh folder with the locator's three files, `damage` applied.
  std::string make_copy(const Damage& damage) {
    std::string dir = (std::filesystem::temp_directory_path() / "pelltide_damaged_locator_XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) return std::string();
    for (const auto& file : intact_) {
      std::string bytes = file.second;
      if (file.first == damage.extension) damage.apply(bytes);
      Damage_test::write_file(dir + "/streets" + file.first, bytes);
    }
    dirs_.push_back(dir);
    return dir;
  }

  void TearDown() override {
    for (const std::string& dir : dirs_) std::filesystem::remove_all(dir);
  }

  // Refused with the damaged file named, or the intact answers.
  void check(const Damage& damage) {
    SCOPED_TRACE(damage.name);
    const std::string dir = make_copy(damage);
    ASSERT_FALSE(dir.empty());
    const std::string damaged = dir + "/streets" + damage.extension;
    try {
      auto locator = Geocoder::create(dir + "/streets.loc");
      EXPECT_EQ(damaged_answers(*locator), intact_answers_);
    } catch (const Geocode_exception& e) {
      const std::size_t at = e.message.find(damaged);
      // The damaged file itself, not another of the locator's files.
      EXPECT_TRUE(at != std::string::npos && (at + damaged.size() == e.message.size() ||
                                              e.message[at + damaged.size()] == ':'))
          << e.message;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not the geocoding exception: " << e.what();
    }
  }

  static std::map<std::string, std::string> intact_;
  static std::string intact_answers_;
  std::vector<std::string> dirs_;
};

std::map<std::string, std::string> Damaged_locator::intact_;
std::string Damaged_locator::intact_answers_;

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
