#include "projection/platform/system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace Kaldo_pelltide::Projection;

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
const pe_uchar* units(const std::u16string& s) { return reinterpret_cast<const pe_uchar*>(s.c_str()); }

// A fresh directory under the system's temporary area, removed afterwards.
struct Temp_dir {
  std::string path;
  Temp_dir() {
    char name[] = "/tmp/pe_system_test_XXXXXX";
    path = ::mkdtemp(name);
  }
  ~Temp_dir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string file(const std::string& name, const char* text = "x") const {
    const std::string full = path + "/" + name;
    FILE* f = std::fopen(full.c_str(), "w");
    std::fputs(text, f);
    std::fclose(f);
    return full;
  }
};

TEST(Pe_system, bounded_formatting) {
  char buffer[8];
  EXPECT_EQ(pe_snprintf(buffer, sizeof buffer, "%s", "abcdefghij"), 7);
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_EQ(pe_snprintf(buffer, sizeof buffer, "%s", "abc"), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(pe_snprintf(buffer, 0, "%s", "abc"), 0);
  EXPECT_EQ(pe_get_decimal_point_char(), '.');
  EXPECT_EQ(pe_path_sep_char(), '/');
}

TEST(Pe_system, environment) {
  ::setenv("PE_SYSTEM_TEST_VARIABLE", "value", 1);
  EXPECT_STREQ(pe_getenv("PE_SYSTEM_TEST_VARIABLE"), "value");
  ::unsetenv("PE_SYSTEM_TEST_VARIABLE");
  EXPECT_EQ(pe_getenv("PE_SYSTEM_TEST_VARIABLE"), nullptr);
}

int calls = 0;
int compare_first_char(const void* key, const void* element) {
  ++calls;
  return *static_cast<const char*>(key) - *static_cast<const char*>(element);
}

TEST(Pe_system, search) {
  const char rows[][2] = {{'a', '1'}, {'c', '1'}, {'c', '2'}, {'e', '1'}};
  const char key = 'c';
  const auto* found = static_cast<const char*>(pe_search(&key, rows, 4, 2, 0, compare_first_char));
  EXPECT_EQ(found, rows[1]);  // linear search: the first of two equal rows
  found = static_cast<const char*>(pe_search(&key, rows, 4, 2, 1, compare_first_char));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found[0], 'c');
  const char missing = 'd';
  EXPECT_EQ(pe_search(&missing, rows, 4, 2, 1, compare_first_char), nullptr);
  calls = 0;
  EXPECT_EQ(pe_search(&key, rows, 0, 2, 0, compare_first_char), nullptr);
  EXPECT_EQ(calls, 0);
}

TEST(Pe_system, path_types_files_and_directories) {
  Temp_dir dir;
  const std::string file = dir.file("a.txt");
  const std::string sub = dir.path + "/sub";
  EXPECT_EQ(pe_path_type((dir.path + "/missing").c_str()), 0);
  EXPECT_EQ(pe_path_type(dir.path.c_str()), 2);
  EXPECT_EQ(pe_path_type(file.c_str()), 1);
  EXPECT_EQ(pe_path_type("/dev/null"), 3);
  EXPECT_EQ(pe_path_type_u(units(wide(file))), 1);

  EXPECT_EQ(pe_path_mkdir(sub.c_str()), 0);
  EXPECT_EQ(pe_path_mkdir(sub.c_str()), -1);
  EXPECT_EQ(pe_path_mkdir_u(units(wide(sub + "2"))), 0);
  EXPECT_EQ(pe_path_type((sub + "2").c_str()), 2);

  FILE* f = pe_path_fopen_u(units(wide(file)), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'x');
  std::fclose(f);
  EXPECT_EQ(pe_path_fopen((dir.path + "/missing").c_str(), "rb"), nullptr);

  EXPECT_EQ(pe_path_file_delete(file.c_str()), 0);
  EXPECT_EQ(pe_path_file_delete(file.c_str()), -1);
  EXPECT_EQ(pe_path_file_delete_u(units(wide(sub))), 0);  // an empty directory
  EXPECT_EQ(pe_path_type(sub.c_str()), 0);
}

TEST(Pe_system, long_wide_path_is_cut_not_overrun) {
  const std::u16string very_long(2000, u'a');
  EXPECT_EQ(pe_path_type_u(units(very_long)), 0);
  EXPECT_EQ(pe_path_fopen_u(units(very_long), "rb"), nullptr);
}

}  // namespace
