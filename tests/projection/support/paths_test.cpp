/*
 * Checks path splitting, extensions and joining as pure text work, then directory creation,
 * one-line files and file search on a real directory tree. Many rows run through both the byte and
 * the wide form of a function, with wide_ and narrow_ converting between them so that one expected
 * text serves both. The file tests share a fixture that gives each test its own root directory and
 * removes it afterwards.
 */
#include "projection/support/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "projection/support/system.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

std::vector<pe_uchar> wide_(const char* s) {
  // One unit is for the terminator and 16 are spare, because pe_path_filecat_u appends in place to
  // a buffer made here.
  std::vector<pe_uchar> w(std::char_traits<char>::length(s) + 1 + 16);
  pe_str_asc_to_uni(w.data(), s, static_cast<int>(w.size()));
  return w;
}

std::string narrow_(const pe_uchar* w) {
  char buf[256];
  pe_str_uni_to_asc(buf, w, sizeof buf);
  return buf;
}

TEST(Pe_path, names_table) {
  // Both separators split a path. A bare name has directory ".", while "/grids" and "" give an
  // empty one. A dot counts as an extension only in the last component, so "dir.d/file" has none.
  struct Case {
    const char* path;
    const char* base;
    const char* dir;
    const char* ext;  // null: none
  } cases[] = {
      {"conus.las", "conus.las", ".", "las"},
      {"/grids", "grids", "", nullptr},
      {"/data/nad/conus.LAS", "conus.LAS", "/data/nad", "LAS"},
      {"c:\\pe\\ntv2.gsb", "ntv2.gsb", "c:\\pe", "gsb"},
      {"dir.d/file", "file", "dir.d", nullptr},
      {"dir/", "", "dir", nullptr},
      {"", "", "", nullptr},
  };
  for (const Case& c : cases) {
    char dir[64];
    EXPECT_STREQ(pe_path_basename(c.path), c.base) << c.path;
    EXPECT_STREQ(pe_path_dirname(dir, c.path), c.dir) << c.path;
    const char* ext = pe_path_ext_get(c.path);
    if (c.ext)
      EXPECT_STREQ(ext, c.ext) << c.path;
    else
      EXPECT_EQ(ext, nullptr) << c.path;
    auto w = wide_(c.path);
    EXPECT_EQ(narrow_(pe_path_basename_u(w.data())), c.base);
    pe_uchar wdir[64];
    EXPECT_EQ(narrow_(pe_path_dirname_u(wdir, w.data())), c.dir);
  }
  EXPECT_EQ(pe_path_basename(nullptr), nullptr);
  char dir[8];
  EXPECT_STREQ(pe_path_dirname(dir, nullptr), "");
  EXPECT_EQ(pe_path_dirname(nullptr, "a/b"), nullptr);
}

TEST(Pe_path, extensions_and_joining) {
  char p[64] = "grids/conus.LAS";
  // When the extension already matches, ignoring case and a leading dot, or when none is given,
  // the path itself comes back unchanged. Otherwise the new extension is appended, not
  // substituted, and the result points at it inside the buffer.
  EXPECT_EQ(pe_path_ext_set(p, "las"), p);
  EXPECT_EQ(pe_path_ext_set(p, ".LaS"), p);
  EXPECT_EQ(pe_path_ext_set(p, nullptr), p);
  EXPECT_STREQ(pe_path_ext_set(p, "gsb"), "gsb");
  EXPECT_STREQ(p, "grids/conus.LAS.gsb");
  char q[64] = "noext";
  EXPECT_STREQ(pe_path_ext_set(q, ".txt"), "txt");
  EXPECT_STREQ(q, "noext.txt");

  // A "/" is inserted unless the directory is empty or already ends in either separator.
  struct Case {
    const char* dir;
    const char* name;
    const char* joined;
  } cases[] = {
      {"a", "b", "a/b"},
      {"a/", "b", "a/b"},
      {"a\\", "b", "a\\b"},
      {"", "b", "b"},
  };
  for (const Case& c : cases) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s", c.dir);
    EXPECT_STREQ(pe_path_filecat(buf, c.name), c.joined);
    // The first join wrote into buf, so it is refilled before the second.
    std::snprintf(buf, sizeof buf, "%s", c.dir);
    EXPECT_STREQ(pe_path_dircat(buf, c.name), c.joined);
    auto w = wide_(c.dir);
    auto n = wide_(c.name);
    EXPECT_EQ(narrow_(pe_path_filecat_u(w.data(), n.data())), c.joined);
  }
  char f[] = "a\\b/c";
  EXPECT_STREQ(pe_path_fix(f, 2), "a\\b\\c");
  // Works on the result of the previous call, so both backslashes turn back into slashes.
  EXPECT_STREQ(pe_path_fix(f, 0), "a/b/c");
  EXPECT_EQ(pe_path_sep_char_type(1), '/');
  EXPECT_EQ(pe_path_sep_char_type(2), '\\');
}

class Pe_path_files : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's directories.
    root_ = ::testing::TempDir() + "pe_path_files_" + std::to_string(::getpid());
    pe_path_make_dir(root_.c_str(), 0);
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
  std::string root_;
};

TEST_F(Pe_path_files, recursive_directory_creation) {
  const std::string deep = root_ + "/a/b//c";
  // With flag 0 the missing parents make the call fail; with 1 they are created, and the doubled
  // slash is tolerated.
  EXPECT_NE(pe_path_make_dir(deep.c_str(), 0), 0);
  EXPECT_EQ(pe_path_make_dir(deep.c_str(), 1), 0);
  EXPECT_EQ(pe_path_dir_exists((root_ + "/a/b/c").c_str()), 1);
  EXPECT_EQ(pe_path_make_dir(deep.c_str(), 1), 0);  // already there
  EXPECT_EQ(pe_path_make_dir("", 1), -1);
  const std::string too_long = root_ + "/" + std::string(300, 'x');
  EXPECT_EQ(pe_path_make_dir(too_long.c_str(), 1), -1);
  auto w = wide_((root_ + "/w/x").c_str());
  std::vector<pe_uchar> big(w.begin(), w.end());
  EXPECT_EQ(pe_path_make_dir_u(big.data(), 1), 0);
  EXPECT_EQ(pe_path_dir_exists_u(big.data()), 1);
  EXPECT_EQ(pe_path_file_exists_u(big.data()), 0);
}

TEST_F(Pe_path_files, one_line_files) {
  const std::string file = root_ + "/sub/dir/home.txt";
  EXPECT_EQ(pe_path_save_str(file.c_str(), "x", 0), -1);  // no directory yet
  // Flag 1 creates sub/dir. The blanks around the text are stored, and loading trims them and
  // turns the tab into a space.
  EXPECT_EQ(pe_path_save_str(file.c_str(), "  /data\thome  ", 1), 0);
  EXPECT_EQ(pe_path_file_exists(file.c_str()), 1);
  EXPECT_EQ(pe_path_dir_exists(file.c_str()), 0);
  char buf[64];
  EXPECT_EQ(pe_path_load_str(file.c_str(), buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "/data home");
  // Room for 4 characters and a terminator: the cut comes before the trim, so "  /d" is read and
  // becomes "/d".
  char small[5];
  EXPECT_EQ(pe_path_load_str(file.c_str(), small, sizeof small), 0);
  EXPECT_STREQ(small, "/d");
  EXPECT_EQ(pe_path_load_str((root_ + "/missing").c_str(), buf, sizeof buf), -1);
  // A failed load empties the buffer, which still held the earlier text.
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(pe_path_save_str("", "x", 0), -1);
  EXPECT_EQ(pe_path_save_str(file.c_str(), nullptr, 0), -1);
  auto w = wide_(file.c_str());
  EXPECT_EQ(pe_path_load_str_u(w.data(), buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "/data home");
}

TEST_F(Pe_path_files, finds_the_first_matching_file) {
  ASSERT_EQ(pe_path_save_str((root_ + "/conus.LAS").c_str(), "x", 0), 0);
  ASSERT_EQ(pe_path_save_str((root_ + "/notes.txt").c_str(), "x", 0), 0);
  ASSERT_EQ(pe_path_save_str((root_ + "/sub/deep.gsb").c_str(), "x", 1), 0);
  char name[768] = "";
  // The pattern ignores case, but the name comes back as spelled on disk.
  EXPECT_EQ(pe_dir_find_file(root_.c_str(), "*.las", name), 1);
  EXPECT_STREQ(name, "conus.LAS");
  EXPECT_EQ(pe_dir_find_file(root_.c_str(), "*.gsb", name), 0);  // not recursive
  EXPECT_EQ(pe_dir_find_file((root_ + "/missing").c_str(), "*", name), 0);
  auto w = wide_(root_.c_str());
  pe_uchar wname[256];
  EXPECT_EQ(pe_dir_find_file_u(w.data(), "NOTES.*", wname), 1);
  EXPECT_EQ(narrow_(wname), "notes.txt");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
