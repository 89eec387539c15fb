#include "projection/errors/errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

TEST(Pe_err, most_severe_report_wins_and_first_of_equal_stays) {
  pe_err_t err;
  pe_err_clear(&err);
  pe_err_set(&err, 2, 8, 354, "first_warning");
  pe_err_set(&err, 1, 8, 0, "info");
  pe_err_set(&err, 2, 8, 330, "second_warning");
  EXPECT_EQ(err.number, 354);
  EXPECT_STREQ(err.function, "first_warning");
  pe_err_set(&err, 4, 8, 330, "pe_test_new_errext");
  EXPECT_EQ(err.severity, 4);
  EXPECT_EQ(err.errclass, 8);
  EXPECT_EQ(err.number, 330);
  EXPECT_STREQ(err.function, "pe_test_new_errext");
  EXPECT_STREQ(err.message, "Null parameters array argument");
  EXPECT_EQ(pe_err_clear(&err), &err);
  EXPECT_EQ(err.severity, 0);
  EXPECT_STREQ(err.message, "");
  pe_err_set(nullptr, 4, 8, 330, "ignored");  // a null record is allowed
  EXPECT_EQ(pe_err_clear(nullptr), nullptr);
}

TEST(Pe_err, message_forms) {
  struct Case {
    std::string (*report)();
    const char* message;
  } cases[] = {
      {[] {
         pe_err_t e{};
         pe_err_arg(&e, 2, 8, 354, "f", 's', "A_Very_Long_Name");
         return std::string(e.message);
       },
       "Name too long: A_Very_Long_Name"},
      {[] {
         pe_err_t e{};
         pe_err_arg(&e, 4, 8, 301, "f", 'f', 0.5);
         return std::string(e.message);
       },
       "Longitude argument is < -180 or > 180: 0.5"},
      {[] {
         pe_err_t e{};
         pe_err_arg(&e, 4, 8, 311, "f", 'd', 12);
         return std::string(e.message);
       },
       "Invalid authority code argument: 12"},
      {[] {
         pe_err_t e{};
         pe_err_arg(&e, 4, 16, 426, "f", 'x', 0x4000);
         return std::string(e.message);
       },
       "Invalid object type: 4000"},
      {[] {
         pe_err_t e{};
         pe_err_arg(&e, 4, 16, 426, "f", '?');
         return std::string(e.message);
       },
       "Invalid object type: "},
      {[] {
         pe_err_t e{};
         pe_err_fmt(&e, 4, 8, 311, "f", "%s: %d", "EPSG", -3);
         return std::string(e.message);
       },
       "EPSG: -3"},
      {[] {
         pe_err_t e{};
         pe_err_str(&e, 4, 16, 464, "f", "");
         return std::string(e.message);
       },
       "Missing closing ] character(s) in WKT string"},
      {[] {
         pe_err_t e{};
         pe_err_set(&e, 4, 1, 999, "f");
         return std::string(e.message);
       },
       "999"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.report(), c.message);
}

TEST(Pe_err, long_texts_are_cut_to_the_record) {
  std::string name(400, 'n');
  pe_err_t e{};
  pe_err_arg(&e, 2, 8, 354, name.c_str(), 's', name.c_str());
  EXPECT_EQ(std::string(e.function).size(), 255u);
  EXPECT_EQ(std::string(e.message).size(), 255u);
  char buf[256];
  EXPECT_EQ(std::string(pe_err_buf(buf, 354, 's', name.c_str())).substr(0, 15), "Name too long: ");
  EXPECT_EQ(pe_err_num_to_str(nullptr, 1), nullptr);
}

TEST(Pe_err, language_falls_back_to_english) {
  EXPECT_STREQ(pe_err_language_set("fr"), "en");
  EXPECT_STREQ(pe_err_language_set("EN_us"), "en");
  EXPECT_STREQ(pe_err_language_set(nullptr), "en");
  char buf[8];
  EXPECT_STREQ(pe_err_language_get(buf), "en");
  EXPECT_STREQ(pe_err_language_get(nullptr), "en");
  char text[256];
  EXPECT_STREQ(pe_err_num_to_str(text, 1), "No memory");
  EXPECT_STREQ(pe_err_num_to_str(text, 604), "Invalid parameter");
}

struct Seen {
  std::vector<int> numbers;
};

void record_(void* data, const pe_err_t* e) { static_cast<Seen*>(data)->numbers.push_back(e->number); }

TEST(Pe_msg_setrtn, masks_select_what_the_routine_is_told) {
  Seen seen;
  pe_msg_setrtn(&seen, 4 | 2, 0x3f, record_);
  pe_msg_setrtn(&seen, -1, 16, record_);  // keeps the severity mask
  int sev = 0, cls = 0;
  void* data = nullptr;
  pe_msg_routine routine = nullptr;
  pe_msg_getrtn(&data, &sev, &cls, &routine);
  EXPECT_EQ(data, &seen);
  EXPECT_EQ(sev, 6);
  EXPECT_EQ(cls, 16);
  EXPECT_EQ(routine, &record_);
  pe_err_set(nullptr, 4, 16, 456, "f");  // told
  pe_err_set(nullptr, 1, 16, 457, "f");  // severity not in mask
  pe_err_set(nullptr, 4, 8, 330, "f");   // class not in mask
  pe_err_set(nullptr, 2, 16, 464, "f");  // told
  pe_msg_setrtn(&seen, 7, 7, nullptr);
  pe_msg_getrtn(&data, &sev, &cls, nullptr);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(sev, 0);
  pe_err_set(nullptr, 4, 16, 456, "f");
  EXPECT_EQ(seen.numbers, (std::vector<int>{456, 464}));
}

// The log settings are read once per process, so each case runs in a
// fresh one.
TEST(Pe_err_log, errors_to_standard_error_by_level) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("PELOGFILE", "-", 1);
        setenv("PELOGLEVEL", "4", 1);
        pe_err_set(nullptr, 2, 8, 354, "pe_test_new_errext");
        pe_err_arg(nullptr, 4, 8, 330, "pe_test_new_errext", 's', "x");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^pe_test_new_errext: \\[error\\] Null parameters array argument: x\n$");
}

TEST(Pe_err_log, class_mask_zero_logs_nothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("PELOGFILE", "-", 1);
        setenv("PELOGCATEGORY", "0", 1);
        pe_err_set(nullptr, 4, 8, 330, "f");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^$");
}

TEST(Pe_err_log, appends_lines_to_a_file_and_stops_when_it_cannot_open) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In the working directory, which is the test's own build folder: a fixed
  // name under the shared temporary folder collides with parallel runs, and the
  // re-executed death-test child must compute the same name.
  const std::string path = "pe_err_log_test.log";
  std::remove(path.c_str());
  EXPECT_EXIT(
      {
        setenv("PELOGFILE", path.c_str(), 1);
        pe_err_set(nullptr, 1, 16, 457, "a");
        pe_err_set(nullptr, 2, 16, 464, "b");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char text[256] = "";
  size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  std::remove(path.c_str());
  EXPECT_EQ(std::string(text, n),
            "a: [info] Empty WKT string\nb: [warning] Missing closing ] character(s) in WKT string\n");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
