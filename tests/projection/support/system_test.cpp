/*
 * Checks the layer over the operating system: bounded formatting, environment lookup, array
 * search, file and directory operations, and directory walks. The file tests work in a temporary
 * directory that lives as long as its Temp_dir object. Walks hand each matching path, in wide
 * form, to a callback along with a caller's context pointer, and the tests use that pointer to
 * collect paths or count calls.
 */
#include "projection/support/system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Kaldo_pelltide::Projection;

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
// The pointer borrows from s. With a temporary, as in units(wide(file)), it stays valid until the
// end of the full expression, so it may be passed to a call but not kept.
const pe_uchar* units(const std::u16string& s) { return reinterpret_cast<const pe_uchar*>(s.c_str()); }

// A fresh directory under the system's temporary area, removed afterwards.
struct Temp_dir {
  std::string path;
  Temp_dir() {
    // Must be a writable array, since mkdtemp replaces the X characters in place.
    char name[] = "/tmp/pe_system_test_XXXXXX";
    path = ::mkdtemp(name);
  }
  ~Temp_dir() { std::system(("rm -rf '" + path + "'").c_str()); }
  // Creates or overwrites a file and returns its full path. A subdirectory in the name has to
  // exist already.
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
  // The result is the number of characters stored, unlike the standard snprintf, which would
  // return 10 here.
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
  // Rows are two-byte records in order of their first character, as the binary search (flag 1)
  // needs. That search may land on either 'c' row, so just the key character is checked for it.
  const char rows[][2] = {{'a', '1'}, {'c', '1'}, {'c', '2'}, {'e', '1'}};
  const char key = 'c';
  const auto* found = static_cast<const char*>(pe_search(&key, rows, 4, 2, 0, compare_first_char));
  EXPECT_EQ(found, rows[1]);  // linear search: the first of two equal rows
  found = static_cast<const char*>(pe_search(&key, rows, 4, 2, 1, compare_first_char));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found[0], 'c');
  const char missing = 'd';
  EXPECT_EQ(pe_search(&missing, rows, 4, 2, 1, compare_first_char), nullptr);
  // Reset so that the next search proves an empty array never reaches the comparison.
  calls = 0;
  EXPECT_EQ(pe_search(&key, rows, 0, 2, 0, compare_first_char), nullptr);
  EXPECT_EQ(calls, 0);
}

TEST(Pe_system, path_types_files_and_directories) {
  Temp_dir dir;
  const std::string file = dir.file("a.txt");
  const std::string sub = dir.path + "/sub";
  // The result is 0 for a missing path, 1 for a regular file, 2 for a directory and 3 for
  // something else, such as a device.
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

std::string narrow(const pe_uchar* path) {
  // A walk's 255 units take at most 3 bytes each, 765 in all, so the text and its terminator fit.
  char text[768];
  pe_str_uni_to_utf8(text, path, sizeof text);
  return text;
}

int collect(void* context, const pe_uchar* path) {
  static_cast<std::vector<std::string>*>(context)->push_back(narrow(path));
  // Returning 0 lets the walk go on; another value ends it.
  return 0;
}

struct Walk_fixture : testing::Test {
  Temp_dir dir;
  void SetUp() override {
    dir.file("a.txt");
    dir.file("B.TXT");
    dir.file("c.dat");
    // The directory has to come before the file placed in it.
    pe_path_mkdir((dir.path + "/sub").c_str());
    dir.file("sub/d.TXT");
  }
  std::vector<std::string> walk(int recurse) {
    std::vector<std::string> seen;
    EXPECT_EQ(pe_dir_process(dir.path.c_str(), "*.txt", &seen, recurse, collect), 0);
    // Directory order is not defined, so the paths are sorted by byte value, which puts "B.TXT"
    // before "a.txt".
    std::sort(seen.begin(), seen.end());
    return seen;
  }
};

using Pe_directory_walk = Walk_fixture;

TEST_F(Pe_directory_walk, matches_pattern_with_and_without_recursion) {
  const std::string d = dir.path + "/";
  EXPECT_EQ(walk(0), (std::vector<std::string>{d + "B.TXT", d + "a.txt"}));
  EXPECT_EQ(walk(1), (std::vector<std::string>{d + "B.TXT", d + "a.txt", d + "sub/d.TXT"}));
  std::vector<std::string> every;
  // A null pattern matches every name. The three results are the files at the top level; the
  // subdirectory itself is not reported.
  pe_dir_process_u(units(wide(dir.path)), nullptr, &every, 0, collect);
  EXPECT_EQ(every.size(), 3u);
}

TEST_F(Pe_directory_walk, routine_result_ends_the_walk) {
  int calls = 0;
  // Captures nothing, so it converts to a plain function pointer and has to reach the counter
  // through the context.
  auto stop = [](void* context, const pe_uchar*) {
    ++*static_cast<int*>(context);
    return 5;
  };
  EXPECT_EQ(pe_dir_process(dir.path.c_str(), "*", &calls, 1, stop), 5);
  EXPECT_EQ(calls, 1);
  // An empty path, a missing directory and a null routine all give 0, the same result as a
  // completed walk.
  EXPECT_EQ(pe_dir_process("", "*", &calls, 1, stop), 0);
  EXPECT_EQ(pe_dir_process((dir.path + "/missing").c_str(), "*", &calls, 1, stop), 0);
  EXPECT_EQ(pe_dir_process(dir.path.c_str(), "*", &calls, 1, nullptr), 0);
}

TEST_F(Pe_directory_walk, listings_are_sorted_loosely) {
  pe_vector_t* list = pe_dir_list(dir.path.c_str(), "*.txt", 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(pe_vector_elemsize(list), 768);
  std::vector<std::string> paths;
  for (int i = 0; i < pe_vector_length(list); ++i) {
    paths.push_back(static_cast<const char*>(pe_vector_get_ptr(list, i)));
  }
  const std::string d = dir.path + "/";
  // Here "a.txt" precedes "B.TXT", because the list's own order ignores case, unlike the byte
  // order used in walk.
  EXPECT_EQ(paths, (std::vector<std::string>{d + "a.txt", d + "B.TXT", d + "sub/d.TXT"}));
  pe_vector_destroy(list);

  list = pe_dir_list_u(units(wide(dir.path)), "*.dat", 0);
  ASSERT_EQ(pe_vector_length(list), 1);
  EXPECT_EQ(narrow(static_cast<const pe_uchar*>(pe_vector_get_ptr(list, 0))), d + "c.dat");
  pe_vector_destroy(list);

  list = pe_dir_list((dir.path + "/missing").c_str(), "*", 1);
  // A missing directory gives an empty list, not null, and the caller still has to destroy it.
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(pe_vector_length(list), 0);
  pe_vector_destroy(list);
}

// Entries whose full path exceeds the walk's 255 units are skipped, never
// composed past the end of the path area.
TEST_F(Pe_directory_walk, overlong_entry_paths_are_skipped) {
  // The temporary path has 26 characters, so the file name is 226 + 4 = 230 long: short enough to
  // create, while the full path passes 255.
  const std::string long_name(252 - dir.path.size(), 'n');  // 256 units in all
  dir.file(long_name + ".txt");
  const std::vector<std::string> seen = walk(0);
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
