/*
 * Tests the text-file object database from file naming through load, edit, save and reload. The
 * fixture gives each of its tests a new directory: a test writes table files there, open() loads
 * them into db_, and the checks read back through name_of(), err_ and the files themselves. Edits
 * stay in memory until a flush or a close of a writable handle puts them on disk, so the order of
 * edit, close and reopen matters. Most tests call the back end directly; the last goes through the
 * shared database list and the factory.
 */
#include "projection/factory/db_objedit.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "projection/core/object_types.h"
#include "projection/factory/dbrec.h"
#include "projection/factory/factory.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/object.h"
#include "projection/support/datahome.h"
#include "tests/projection/errors/failing_allocation.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// A fresh database directory and its files.
class Pe_db_objedit : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pe_db_objedit_XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern must be a writable array and dir_ is taken
    // from it afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The handle closes before the directory goes, because closing a writable handle can still
    // write files into it. The database list and the home directory are process-wide and would
    // otherwise carry over into the next test.
    close();
    pe_database_uninit();
    pe_objedithome_setdir(nullptr);
    ASSERT_EQ(std::system(("rm -rf " + dir_).c_str()), 0);
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before any open() that follows.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ + "/" + name) << text; }
  // A missing file reads as an empty string, so tests that care whether a file exists ask files()
  // instead.
  std::string read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::set<std::string> files() {
    std::set<std::string> out;
    DIR* d = opendir(dir_.c_str());
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.insert(e->d_name);
    closedir(d);
    return out;
  }
  // Opens the directory on the back end directly, as the list would.
  void open(uint32_t flags, const char* useropts = "", const char* language = "") {
    // A test may reopen without closing. The old handle has to be closed, and its changes saved,
    // before the memset wipes the pointers it holds.
    close();
    std::memset(&db_, 0, sizeof db_);
    pe_strncpy(db_.name, "objedit", sizeof db_.name);
    pe_strncpy(db_.location, dir_.c_str(), sizeof db_.location);
    pe_strncpy(db_.useropts, useropts, sizeof db_.useropts);
    pe_strncpy(db_.language, language, sizeof db_.language);
    db_.flags = flags;
    db_.objtypes = PE_DB_ALL_TYPES;
    pe_err_clear(&err_);
    // Rejected entries do not make open fail: it still gives 0 and leaves the first error in err_.
    // If the open does fail, open_ stays false and close() leaves the back end alone.
    ASSERT_EQ(pe_db_objedit_vector()->open(&db_, &err_), 0);
    open_ = true;
  }
  void close() {
    // The flag lets TearDown() call this again after a test has closed the handle itself.
    if (open_) pe_db_objedit_vector()->close(&db_);
    open_ = false;
  }
  std::string name_of(int type, int code) {
    pe_dbrec_t rec;
    if (pe_db_ff_search(&db_, type, PE_DBREC_OBJ, &code, PE_DBKEY_CODE, &rec) != 0) return "-";
    return rec.name;
  }

  std::string dir_;
  pe_database_t db_;
  pe_err_t err_;
  bool open_ = false;
};

TEST_F(Pe_db_objedit, file_names) {
  write("gcs.txt", "");
  write("geogcs_dat.txt", "");
  write("datum_syn", "");
  const struct {
    uint32_t type;
    int kind;
    const char* language;
    int found;
    const char* file;
  } cases[] = {
      {PE_TYPE_GEOGCS, PE_DBREC_OBJ, "", 1, "gcs.txt"},  // the first candidate that exists
      {PE_TYPE_GEOGCS, PE_DBREC_OBJ, "fr", 0, "geogcs_dat_fr.txt"},
      {PE_TYPE_DATUM, PE_DBREC_SYN, "", 1, "datum_syn"},
      {PE_TYPE_DATUM, PE_DBREC_CHG, "", 0, "datum_chg.txt"},
      {PE_TYPE_PROJCS, PE_DBREC_DEP, "de", 0, "projcs_dep_de.txt"},
  };
  for (const auto& c : cases) {
    char out[PE_DB_FF_PATH_LEN];
    // The result tells whether the file exists; the path is filled in either way. With no French
    // file present, "fr" gives 0 and geogcs_dat_fr.txt, the name a save would create.
    EXPECT_EQ(pe_db_objedit_pathname(out, dir_.c_str(), c.language, c.type, c.kind), c.found) << c.file;
    EXPECT_EQ(std::string(out), dir_ + "/" + c.file);
  }
  // A language becomes part of a file name: one that could leave the
  // directory names no file at all.
  char out[PE_DB_FF_PATH_LEN];
  EXPECT_EQ(pe_db_objedit_pathname(out, dir_.c_str(), "../x", PE_TYPE_GEOGCS, PE_DBREC_OBJ), 0);
  EXPECT_STREQ(out, "");
  // A directory that already ends in a slash does not get a second one.
  EXPECT_EQ(pe_db_objedit_pathname(out, (dir_ + "/").c_str(), "", PE_TYPE_GEOGCS, PE_DBREC_OBJ), 1);
  EXPECT_EQ(std::string(out), dir_ + "/gcs.txt");
}

// Case, blanks and hyphens within a word do not count, so "No-Name" equals "noname". An unknown
// word adds no bits and does not stop the words after it.
TEST(Pe_db_objedit_opts, option_words) {
  const struct {
    const char* text;
    uint32_t bits;
  } cases[] = {
      {"", 0},
      {"macro", PE_OBJEDIT_MACRO},
      {"ML | No-Name", PE_OBJEDIT_ML | PE_OBJEDIT_NONAME},
      {"other|macro|noname", PE_OBJEDIT_MACRO | PE_OBJEDIT_NONAME},
  };
  for (const auto& c : cases) EXPECT_EQ(pe_db_objedit_opts(c.text), c.bits) << c.text;
}

TEST_F(Pe_db_objedit, load_reads_checks_and_orders_entries) {
  write("gcs.txt",
        "# user systems \\\n"
        "GEOGCS, 204009, swallowed by the comment, 6326, 8901, 9102\n"
        "GEOGCS, 204003, \"GCS Three\", 6326, 8901, 9102\n"
        "geogcs, 204001, GCS One, \\\n"
        "   6326, \\\n"
        "   8901, 9102\n"
        "204002, gcs_three, 6326, 8901, 9102\n"  // line 7: the name again
        "\n"
        "204003, GCS Dup, 6326, 8901, 9102\n"  // line 9: the code again
        "204004, GCS Bad, 6326, 8901, 9001\n"  // a linear unit
        "204005, GCS " +
            std::string(4000, 'x') +
            ", 6326, 8901, 9102\n"
            "204006, GCS Last, 6326, 8901, \\\n");
  open(0);
  EXPECT_EQ(pe_db_ff_count(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ), 2);
  EXPECT_EQ(name_of(PE_TYPE_GEOGCS, 204001), "GCS One");
  EXPECT_EQ(name_of(PE_TYPE_GEOGCS, 204003), "GCS Three");
  EXPECT_EQ(name_of(PE_TYPE_GEOGCS, 204002), "-");  // its name came first on line 3
  EXPECT_EQ(pe_db_ff_mask(&db_), PE_TYPE_GEOGCS);
  // The first error stays in the record; the entries are named by the line
  // they begin on.
  EXPECT_EQ(err_.number, 124);
  EXPECT_STREQ(err_.function, "gcs.txt: 10");
}

TEST_F(Pe_db_objedit, duplicate_names_keep_the_first) {
  // The entry kept has the higher code, which shows that position in the file decides and not code
  // order.
  write("geogcs", "GEOGCS, 204002, GCS Three, 6326, 8901, 9102\nGEOGCS, 204001, gcs_three, 6326, 8901, 9102\n");
  open(0);
  EXPECT_EQ(name_of(PE_TYPE_GEOGCS, 204002), "GCS Three");
  EXPECT_EQ(name_of(PE_TYPE_GEOGCS, 204001), "-");
  EXPECT_EQ(err_.number, 129);
  EXPECT_STREQ(err_.function, "objedit file \"geogcs\" line 2");
}

TEST_F(Pe_db_objedit, duplicate_codes_keep_the_first) {
  // Both entries have the same code, so ordering by code must not lose track of which came first.
  write("spheroid.txt", "SPHEROID, 207001, S One, 6371000, 0\nSPHEROID, 207001, S Two, 6371000, 0\n");
  open(0);
  EXPECT_EQ(name_of(PE_TYPE_SPHEROID, 207001), "S One");
  EXPECT_EQ(err_.number, 102);
  EXPECT_STREQ(err_.function, "objedit file \"spheroid.txt\" line 2");
}

TEST_F(Pe_db_objedit, save_rewrites_changed_files_only) {
  write("gcs.txt", "GEOGCS, 204001, GCS One, 6326, 8901, 9102\n");
  write("datum_syn.txt", "DATUM, Alias, D_WGS_1984, TRUE\n");
  write("spheroid.txt", "SPHEROID, 207001, S One, 6371000, 0\n");
  const std::string spheroids = read("spheroid.txt");

  // Read-only: neither flush nor close writes.
  open(0);
  pe_err_t err;
  EXPECT_EQ(pe_db_ff_flush(&db_, 0, 0, &err), -1);
  close();
  EXPECT_EQ(files(), (std::set<std::string>{"datum_syn.txt", "gcs.txt", "spheroid.txt"}));

  open(PE_DBFLAG_WRITE);
  pe_dbrec_t rec;
  std::memset(&rec, 0, sizeof rec);
  pe_strncpy(rec.name, "GCS Two", sizeof rec.name);
  pe_dbrec_put_int(&rec, PE_DBREC_CODE, 204002);
  pe_dbrec_put_int(&rec, PE_DBREC_GEOGCS_DATUM, 6326);
  pe_dbrec_put_int(&rec, PE_DBREC_GEOGCS_PRIMEM, 8901);
  pe_dbrec_put_int(&rec, PE_DBREC_GEOGCS_UNIT, 9102);
  ASSERT_EQ(pe_db_ff_addrec(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &rec, nullptr), 0);
  // Deleting the whole table makes the flush remove datum_syn.txt, as the file list below shows.
  ASSERT_EQ(pe_db_ff_delete(&db_, PE_TYPE_DATUM, PE_DBREC_SYN, nullptr), 0);
  // A new table gets the file name to create.
  std::memset(&rec, 0, sizeof rec);
  pe_dbrec_put_int(&rec, PE_DBREC_CODE, 204001);
  pe_dbrec_put_int(&rec, PE_DBREC_SECOND, 204002);
  ASSERT_EQ(pe_db_ff_addrec(&db_, PE_TYPE_GEOGCS, PE_DBREC_CHG, &rec, nullptr), 0);
  ASSERT_EQ(pe_db_ff_flush(&db_, 0, 0, nullptr), 0);
  // Written through temporary files renamed into place: none is left.
  EXPECT_EQ(files(), (std::set<std::string>{"gcs.txt", "geogcs_chg.txt", "spheroid.txt"}));
  // A rewrite would put quotes around S One, as it does for the names in gcs.txt, so equal text
  // shows the file was left alone.
  EXPECT_EQ(read("spheroid.txt"), spheroids);
  EXPECT_EQ(read("gcs.txt"),
            "GEOGCS, 204001, \"GCS One\", 6326, 8901, 9102\n"
            "GEOGCS, 204002, \"GCS Two\", 6326, 8901, 9102\n");
  close();
  open(0);
  EXPECT_EQ(name_of(PE_TYPE_GEOGCS, 204002), "GCS Two");
  EXPECT_EQ(pe_db_ff_count(&db_, PE_TYPE_GEOGCS, PE_DBREC_CHG), 1);
}

// An entry that cannot be built (no memory) must not become a shorter file:
// the old file stays whole and the table stays changed for a later save.
TEST_F(Pe_db_objedit, save_out_of_memory_keeps_the_old_file) {
  write("gcs.txt", "GEOGCS, 204001, GCS One, 6326, 8901, 9102\n");
  const std::string before = read("gcs.txt");
  open(PE_DBFLAG_WRITE);
  pe_dbrec_t rec;
  std::memset(&rec, 0, sizeof rec);
  pe_strncpy(rec.name, "GCS Two", sizeof rec.name);
  pe_dbrec_put_int(&rec, PE_DBREC_CODE, 204002);
  pe_dbrec_put_int(&rec, PE_DBREC_GEOGCS_DATUM, 6326);
  pe_dbrec_put_int(&rec, PE_DBREC_GEOGCS_PRIMEM, 8901);
  pe_dbrec_put_int(&rec, PE_DBREC_GEOGCS_UNIT, 9102);
  ASSERT_EQ(pe_db_ff_addrec(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &rec, nullptr), 0);
  {
    // The block limits the failure to the save; read() and the flush below need memory again.
    Failing_allocation no_memory;
    pe_db_objedit_save(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ);
  }
  EXPECT_EQ(read("gcs.txt"), before);
  EXPECT_EQ(files(), (std::set<std::string>{"gcs.txt"}));
  // This flush adds no new change. It writes GCS Two only because the failed save left the table
  // marked as changed.
  ASSERT_EQ(pe_db_ff_flush(&db_, 0, 0, nullptr), 0);
  EXPECT_EQ(read("gcs.txt"),
            "GEOGCS, 204001, \"GCS One\", 6326, 8901, 9102\n"
            "GEOGCS, 204002, \"GCS Two\", 6326, 8901, 9102\n");
}

TEST_F(Pe_db_objedit, continued_form_without_keywords_reads_back) {
  write("gcs.txt", "GEOGCS, 204001, GCS One, 6326, 8901, 9102\nGEOGCS, 204002, GCS Two, 6326, 8901, 9102\n");
  open(PE_DBFLAG_WRITE, "ml|noname");
  pe_db_ff_obj_tbl_t* entry = pe_db_ff_obj_tbl_find(static_cast<pe_db_ff_obj_tbl_t*>(db_.priv), PE_TYPE_GEOGCS);
  ASSERT_NE(entry, nullptr);
  // Marks the object table as changed without altering a record, so close() rewrites the same
  // entries in the form the options ask for.
  entry->changed[0] = 1;
  close();
  const std::string text = read("gcs.txt");
  // rfind with position 0 matches at the very start or not at all, so this checks that the text
  // begins with the header.
  EXPECT_EQ(text.rfind("#-------------------------\n# geogcs data table\n#-------------------------\n\n", 0), 0u)
      << text;
  // The search is case-sensitive, so the lower-case "geogcs" in the header does not count as a
  // keyword.
  EXPECT_EQ(text.find("GEOGCS"), std::string::npos);
  open(0);
  EXPECT_EQ(err_.number, 0) << err_.message;
  EXPECT_EQ(name_of(PE_TYPE_GEOGCS, 204001), "GCS One");
  EXPECT_EQ(name_of(PE_TYPE_GEOGCS, 204002), "GCS Two");
}

// A user definition replaces the built-in one of the same code, through a
// save and a reload of the default database at the editable-database home.
TEST_F(Pe_db_objedit, user_definition_overrides_the_builtin_one) {
  auto geogcs_name = [](int code) {
    pe_geogcs_t* gcs = pe_factory_geogcs(code);
    char name[PE_NAME_LEN] = "-";
    // The name is copied into the local buffer before the object is deleted; "-" remains when the
    // code gives no object.
    if (gcs != nullptr) pe_object_name(gcs, name);
    pe_object_del(gcs);
    return std::string(name);
  };
  pe_database_uninit();
  // The home must be set before the list is started, since starting it opens the editable database
  // there.
  pe_objedithome_setdir(dir_.c_str());
  pe_database_init(nullptr, 0);  // builtin, then objedit (empty, read-only)
  EXPECT_EQ(geogcs_name(4326), "GCS_WGS_1984");
  pe_database_uninit();

  // Changed through a writable handle on the same directory.
  pe_database_info_t request;
  ASSERT_EQ(pe_database_name_parse(&request, ("objedit@" + dir_).c_str(), 0, PE_DBFLAG_WRITE), 0);
  pe_database_init("-", 0);
  const int id = pe_database_open(&request, nullptr);
  ASSERT_GT(id, 0);
  pe_dbrec_t rec;
  std::memset(&rec, 0, sizeof rec);
  pe_strncpy(rec.name, "GCS_Mine_1984", sizeof rec.name);
  pe_dbrec_put_int(&rec, PE_DBREC_CODE, 4326);
  pe_dbrec_put_int(&rec, PE_DBREC_GEOGCS_DATUM, 6326);
  pe_dbrec_put_int(&rec, PE_DBREC_GEOGCS_PRIMEM, 8901);
  pe_dbrec_put_int(&rec, PE_DBREC_GEOGCS_UNIT, 9102);
  pe_err_t err;
  ASSERT_EQ(pe_database_addrec(id, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &rec, &err), 0) << err.message;
  pe_database_uninit();  // closing saves

  // The new list loads the file just saved. The editable database comes after the built-in one and
  // is searched first, so its 4326 wins, while 4267, which it lacks, falls through to the built-in
  // row.
  pe_database_init(nullptr, 0);
  EXPECT_EQ(geogcs_name(4326), "GCS_Mine_1984");
  EXPECT_EQ(geogcs_name(4267), "GCS_NAD_1927");  // the rest still built in
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
