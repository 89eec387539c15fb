#include "projection/factory/db_ff.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "projection/core/object_types.h"
#include "projection/factory/dbrec.h"
#include "projection/support/paths.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// A handle on a fresh directory, opened directly on the flat-file back end.
class Pe_db_ff : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pe_db_ff_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (open_) pe_db_ff_close(&db_);
    std::string command = "rm -rf " + dir_;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  int open(const std::string& location, uint32_t flags, pe_err_t* err) {
    std::memset(&db_, 0, sizeof db_);
    pe_strncpy(db_.location, location.c_str(), sizeof db_.location);
    db_.flags = flags;
    db_.objtypes = PE_DB_ALL_TYPES;
    const int result = pe_db_ff_open(&db_, err);
    open_ = result == 0;
    return result;
  }
  void open_writable() {
    pe_err_t err;
    ASSERT_EQ(open(dir_, PE_DBFLAG_WRITE, &err), 0) << err.message;
  }
  static pe_dbrec_t definition(int code, const char* name) {
    pe_dbrec_t rec;
    std::memset(&rec, 0, sizeof rec);
    pe_strncpy(rec.name, name, sizeof rec.name);
    pe_dbrec_put_int(&rec, PE_DBREC_CODE, code);
    return rec;
  }
  static pe_dbrec_t pair(int first, int second) {
    pe_dbrec_t rec = definition(first, "");
    pe_dbrec_put_int(&rec, PE_DBREC_SECOND, second);
    return rec;
  }
  static pe_dbrec_t synonym(const char* alternative, const char* object, const char* authority) {
    pe_dbrec_t rec = definition(0, "");
    pe_dbrec_put_text(&rec, PE_DBREC_SYN_NAME, alternative, PE_DBREC_NAME_LEN);
    pe_dbrec_put_text(&rec, PE_DBREC_SYN_OBJECT, object, PE_DBREC_NAME_LEN);
    pe_dbrec_put_text(&rec, PE_DBREC_SYN_AUTHORITY, authority, PE_DBREC_SYN_AUTH_LEN);
    return rec;
  }
  int add(int type, int kind, pe_dbrec_t rec) { return pe_db_ff_addrec(&db_, type, kind, &rec, nullptr); }
  // The codes of a definitions table in table order.
  std::string codes(int type) {
    std::string out;
    pe_dbrec_t rec;
    for (int i = 0; pe_db_ff_index(&db_, type, PE_DBREC_OBJ, i, &rec) == 0; ++i)
      out += (i ? " " : "") + std::to_string(pe_dbrec_get_int(&rec, PE_DBREC_CODE));
    return out;
  }

  std::string dir_;
  pe_database_t db_;
  bool open_ = false;
};

TEST_F(Pe_db_ff, open_checks_the_directory) {
  // 239 characters in all: the longest location that opens.
  std::string long_dir = dir_ + "/" + std::string(238 - dir_.size(), 'd');
  ASSERT_EQ(long_dir.size(), 239u);
  const struct {
    std::string location;
    uint32_t flags;
    int result;
    int number;
  } cases[] = {
      {"", 0, -1, 125},
      {long_dir + "x", PE_DBFLAG_WRITE, -1, 126},
      {long_dir, PE_DBFLAG_WRITE, 0, 0},  // made, one level
      {dir_ + "/missing", 0, -1, 127},
      {dir_ + "/a/b", PE_DBFLAG_WRITE, -1, 127},  // only one level is made
      {dir_, 0, 0, 0},
  };
  for (const auto& c : cases) {
    pe_err_t err;
    EXPECT_EQ(open(c.location, c.flags, &err), c.result) << c.location;
    EXPECT_EQ(err.number, c.number) << c.location;
    if (c.result == 0) {
      EXPECT_EQ(db_.version_major, 10);
      pe_db_ff_close(&db_);
      open_ = false;
    }
  }
  EXPECT_EQ(pe_path_dir_exists(long_dir.c_str()), 1);
}

TEST_F(Pe_db_ff, second_open_keeps_the_tables) {
  open_writable();
  ASSERT_EQ(add(PE_TYPE_DATUM, PE_DBREC_OBJ, definition(200001, "D_One")), 0);
  EXPECT_EQ(pe_db_ff_open(&db_, nullptr), 0);
  EXPECT_EQ(pe_db_ff_count(&db_, PE_TYPE_DATUM, PE_DBREC_OBJ), 1);
}

TEST_F(Pe_db_ff, read_only_changes_nothing) {
  pe_err_t err;
  ASSERT_EQ(open(dir_, 0, &err), 0);
  pe_dbrec_t rec = definition(200001, "D_One");
  const int32_t code = 200001;
  const int results[] = {
      pe_db_ff_create(&db_, PE_TYPE_DATUM, PE_DBREC_OBJ, &err),
      pe_db_ff_delete(&db_, PE_TYPE_DATUM, PE_DBREC_OBJ, &err),
      pe_db_ff_flush(&db_, PE_TYPE_DATUM, PE_DBREC_OBJ, &err),
      pe_db_ff_addrec(&db_, PE_TYPE_DATUM, PE_DBREC_OBJ, &rec, &err),
      pe_db_ff_updrec(&db_, PE_TYPE_DATUM, PE_DBREC_OBJ, &rec, &err),
      pe_db_ff_delrec(&db_, PE_TYPE_DATUM, PE_DBREC_OBJ, &code, &err),
  };
  for (int r : results) EXPECT_EQ(r, -1);
  EXPECT_EQ(err.number, 502);
  EXPECT_EQ(pe_db_ff_count(&db_, PE_TYPE_DATUM, PE_DBREC_OBJ), 0);
  EXPECT_EQ(pe_db_ff_mask(&db_), 0);
}

TEST_F(Pe_db_ff, definitions_by_code_and_name) {
  open_writable();
  ASSERT_EQ(add(PE_TYPE_GEOGCS, PE_DBREC_OBJ, definition(200003, "GCS Three")), 0);
  ASSERT_EQ(add(PE_TYPE_GEOGCS, PE_DBREC_OBJ, definition(200001, "WGS 1984")), 0);
  ASSERT_EQ(add(PE_TYPE_GEOGCS, PE_DBREC_OBJ, definition(200002, "GCS Two")), 0);
  // The same code again replaces name and data.
  ASSERT_EQ(add(PE_TYPE_GEOGCS, PE_DBREC_OBJ, definition(200002, "GCS Two bis")), 0);
  EXPECT_EQ(codes(PE_TYPE_GEOGCS), "200001 200002 200003");
  EXPECT_EQ(pe_db_ff_mask(&db_), PE_TYPE_GEOGCS);

  pe_dbrec_t rec;
  std::memset(&rec, 0, sizeof rec);
  const int32_t code = 200002;
  ASSERT_EQ(pe_db_ff_search(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &code, PE_DBKEY_CODE, &rec), 0);
  EXPECT_STREQ(rec.name, "GCS Two bis");
  EXPECT_STREQ(rec.authname, "CUSTOM");
  EXPECT_EQ(rec.status, PE_STATUS_USER);
  ASSERT_EQ(pe_db_ff_search(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ, "wgs_1984", PE_DBKEY_NAME, &rec), 0);
  EXPECT_EQ(pe_dbrec_get_int(&rec, PE_DBREC_CODE), 200001);
  EXPECT_EQ(pe_db_ff_search(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ, "GCS", PE_DBKEY_NAME, &rec), -1);
  EXPECT_EQ(pe_db_ff_search(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &code, PE_DBKEY_OLDCODE, &rec), -1);
  EXPECT_EQ(pe_db_ff_index(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ, 3, &rec), -1);
  EXPECT_EQ(pe_db_ff_index(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ, -1, &rec), -1);

  // Update: replaces a present code, adds a missing one.
  rec = definition(200003, "GCS Three bis");
  EXPECT_EQ(pe_db_ff_updrec(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &rec, nullptr), 0);
  rec = definition(200000, "GCS Zero");
  EXPECT_EQ(pe_db_ff_updrec(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &rec, nullptr), 0);
  EXPECT_EQ(codes(PE_TYPE_GEOGCS), "200000 200001 200002 200003");

  pe_err_t err;
  EXPECT_EQ(pe_db_ff_delrec(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &code, &err), 0);
  EXPECT_EQ(pe_db_ff_delrec(&db_, PE_TYPE_GEOGCS, PE_DBREC_OBJ, &code, &err), -1);
  EXPECT_EQ(err.number, 501);
  EXPECT_EQ(pe_db_ff_addrec(&db_, PE_TYPE_GEOGCS, 16, &rec, &err), -1);
  EXPECT_EQ(err.number, 501);
  EXPECT_EQ(codes(PE_TYPE_GEOGCS), "200000 200001 200003");
}

TEST_F(Pe_db_ff, metadata_and_areainfo_keys) {
  open_writable();
  auto owned = [](int code, int type, const char* name) {
    pe_dbrec_t rec = definition(code, name);
    pe_dbrec_put_int(&rec, PE_DBREC_OBJTYPE, type);
    return rec;
  };
  ASSERT_EQ(add(PE_TYPE_METADATA, PE_DBREC_OBJ, owned(200001, PE_TYPE_PROJCS, "b")), 0);
  ASSERT_EQ(add(PE_TYPE_METADATA, PE_DBREC_OBJ, owned(200001, PE_TYPE_GEOGCS, "a")), 0);
  ASSERT_EQ(add(PE_TYPE_METADATA, PE_DBREC_OBJ, owned(200001, PE_TYPE_PROJCS, "c")), 0);
  pe_dbrec_t rec;
  ASSERT_EQ(pe_db_ff_count(&db_, PE_TYPE_METADATA, PE_DBREC_OBJ), 2);
  ASSERT_EQ(pe_db_ff_index(&db_, PE_TYPE_METADATA, PE_DBREC_OBJ, 0, &rec), 0);
  EXPECT_STREQ(rec.name, "a");
  ASSERT_EQ(pe_db_ff_index(&db_, PE_TYPE_METADATA, PE_DBREC_OBJ, 1, &rec), 0);
  EXPECT_STREQ(rec.name, "c");
  const int32_t key[2] = {PE_TYPE_PROJCS, 200001};
  ASSERT_EQ(pe_db_ff_search(&db_, PE_TYPE_METADATA, PE_DBREC_OBJ, key, PE_DBKEY_TYPECODE, &rec), 0);
  EXPECT_STREQ(rec.name, "c");
  EXPECT_EQ(pe_db_ff_delrec(&db_, PE_TYPE_METADATA, PE_DBREC_OBJ, key, nullptr), 0);
  EXPECT_EQ(pe_db_ff_count(&db_, PE_TYPE_METADATA, PE_DBREC_OBJ), 1);

  // Areainfo added after the load goes to the end, and is still found.
  ASSERT_EQ(add(PE_TYPE_AREAINFO, PE_DBREC_OBJ, owned(200009, PE_TYPE_GEOGCS, "")), 0);
  ASSERT_EQ(add(PE_TYPE_AREAINFO, PE_DBREC_OBJ, owned(200001, PE_TYPE_GEOGCS, "")), 0);
  EXPECT_EQ(codes(PE_TYPE_AREAINFO), "200009 200001");
  const int32_t areainfo_key[2] = {PE_TYPE_GEOGCS, 200001};
  EXPECT_EQ(pe_db_ff_search(&db_, PE_TYPE_AREAINFO, PE_DBREC_OBJ, areainfo_key, PE_DBKEY_TYPECODE, &rec), 0);
  EXPECT_EQ(pe_db_ff_search(&db_, PE_TYPE_AREAINFO, PE_DBREC_OBJ, &areainfo_key[1], PE_DBKEY_CODE, &rec), 0);
}

TEST_F(Pe_db_ff, code_changes_and_deprecations) {
  open_writable();
  ASSERT_EQ(add(PE_TYPE_DATUM, PE_DBREC_CHG, pair(200005, 200006)), 0);
  ASSERT_EQ(add(PE_TYPE_DATUM, PE_DBREC_CHG, pair(200001, 200002)), 0);
  ASSERT_EQ(add(PE_TYPE_DATUM, PE_DBREC_CHG, pair(200005, 200007)), 0);  // replaces the new code
  ASSERT_EQ(add(PE_TYPE_DATUM, PE_DBREC_DEP, pair(200001, PE_STATUS_DISCONTINUED)), 0);
  EXPECT_EQ(pe_db_ff_count(&db_, PE_TYPE_DATUM, PE_DBREC_CHG), 2);
  const struct {
    int kind;
    int keyform;
    int32_t key;
    int result;
    int32_t first;
    int32_t second;
  } cases[] = {
      {PE_DBREC_CHG, PE_DBKEY_OLDCODE, 200005, 0, 200005, 200007},
      {PE_DBREC_CHG, PE_DBKEY_NEWCODE, 200002, 0, 200001, 200002},
      {PE_DBREC_CHG, PE_DBKEY_NEWCODE, 200006, -1, 0, 0},
      {PE_DBREC_CHG, PE_DBKEY_CODE, 200005, -1, 0, 0},
      {PE_DBREC_DEP, PE_DBKEY_CODE, 200001, 0, 200001, PE_STATUS_DISCONTINUED},
      {PE_DBREC_DEP, PE_DBKEY_CODE, 200005, -1, 0, 0},
  };
  for (const auto& c : cases) {
    pe_dbrec_t rec;
    std::memset(&rec, 0, sizeof rec);
    EXPECT_EQ(pe_db_ff_search(&db_, PE_TYPE_DATUM, c.kind, &c.key, c.keyform, &rec), c.result) << c.key;
    EXPECT_EQ(pe_dbrec_get_int(&rec, 0), c.first) << c.key;
    EXPECT_EQ(pe_dbrec_get_int(&rec, 4), c.second) << c.key;
  }
}

TEST_F(Pe_db_ff, synonym_authority_rule) {
  open_writable();
  ASSERT_EQ(add(PE_TYPE_DATUM, PE_DBREC_SYN, synonym("Alias", "D_Mine", "ACME")), 0);
  ASSERT_EQ(add(PE_TYPE_DATUM, PE_DBREC_SYN, synonym("Other", "D_Bare", "")), 0);
  const struct {
    int keyform;
    const char* name;
    const char* authority;
    const char* found;  // the object name, null when nothing matches
  } cases[] = {
      {PE_DBKEY_SYNONYM, "alias", "*", "D_Mine"},   {PE_DBKEY_SYNONYM, "alias", "acme", "D_Mine"},
      {PE_DBKEY_SYNONYM, "alias", "!", nullptr},    {PE_DBKEY_SYNONYM, "alias", "", nullptr},
      {PE_DBKEY_SYNONYM, "other", "!", "D_Bare"},   {PE_DBKEY_SYNONYM, "other", "", "D_Bare"},
      {PE_DBKEY_SYNNAME, "d_mine", "*", "D_Mine"},  {PE_DBKEY_SYNNAME, "d_bare", "ACME", nullptr},
  };
  for (const auto& c : cases) {
    pe_db_synonym_key_t key;
    std::memset(&key, 0, sizeof key);
    pe_strncpy(key.name, c.name, sizeof key.name);
    pe_strncpy(key.authority, c.authority, sizeof key.authority);
    pe_dbrec_t rec;
    std::memset(&rec, 0, sizeof rec);
    const int result = pe_db_ff_search(&db_, PE_TYPE_DATUM, PE_DBREC_SYN, &key, c.keyform, &rec);
    EXPECT_EQ(result, c.found != nullptr ? 0 : -1) << c.name << " " << c.authority;
    if (c.found != nullptr) {
      EXPECT_STREQ(pe_dbrec_text(&rec, PE_DBREC_SYN_OBJECT), c.found);
    }
  }
  pe_dbrec_t key = synonym("ALIAS", "", "acme");
  EXPECT_EQ(pe_db_ff_delrec(&db_, PE_TYPE_DATUM, PE_DBREC_SYN, key.data, nullptr), 0);
  EXPECT_EQ(pe_db_ff_count(&db_, PE_TYPE_DATUM, PE_DBREC_SYN), 1);
}

TEST_F(Pe_db_ff, create_and_delete_tables) {
  open_writable();
  EXPECT_EQ(pe_db_ff_create(&db_, PE_TYPE_SPHEROID, PE_DBREC_OBJ, nullptr), 0);
  EXPECT_EQ(pe_db_ff_count(&db_, PE_TYPE_SPHEROID, PE_DBREC_OBJ), 0);
  ASSERT_EQ(add(PE_TYPE_SPHEROID, PE_DBREC_OBJ, definition(200001, "S")), 0);
  EXPECT_EQ(pe_db_ff_create(&db_, PE_TYPE_SPHEROID, PE_DBREC_OBJ, nullptr), 0);  // an existing table stays
  EXPECT_EQ(pe_db_ff_count(&db_, PE_TYPE_SPHEROID, PE_DBREC_OBJ), 1);
  EXPECT_EQ(pe_db_ff_delete(&db_, PE_TYPE_SPHEROID, PE_DBREC_OBJ, nullptr), 0);
  EXPECT_EQ(pe_db_ff_count(&db_, PE_TYPE_SPHEROID, PE_DBREC_OBJ), 0);
  // A type the database has no tables for: nothing happens, no error.
  EXPECT_EQ(add(PE_TYPE_AUTHORITY, PE_DBREC_OBJ, definition(1, "x")), 0);
  EXPECT_EQ(pe_db_ff_count(&db_, PE_TYPE_AUTHORITY, PE_DBREC_OBJ), 0);
}

TEST(Pe_db_ff_codes, names_of_codes) {
  char out[80];
  EXPECT_STREQ(pe_db_ff_macro_to_mname(PE_TYPE_GEOGCS, 4326, out, 0), "4326");
  pe_err_t err;
  pe_err_clear(&err);
  EXPECT_EQ(pe_db_ff_mname_to_macro(PE_TYPE_GEOGCS, 0, "4326", &err), 4326);
  EXPECT_EQ(err.number, 0);
  EXPECT_EQ(pe_db_ff_mname_to_macro(PE_TYPE_DATUM, 0, "4326", &err), -1);
  EXPECT_EQ(err.number, 101);
  pe_err_clear(&err);
  EXPECT_EQ(pe_db_ff_mname_to_macro(PE_TYPE_DATUM, 0, "", &err), 0);
  EXPECT_EQ(err.number, 131);
  pe_err_clear(&err);
  EXPECT_EQ(pe_db_ff_mname_to_macro(PE_TYPE_DATUM, 1, "", &err), 0);
  EXPECT_EQ(err.number, 0);
  // A definition-string name and back.
  pe_db_ff_macro_to_mname(PE_TYPE_GEOGCS, 4326, out, 1);
  EXPECT_STRNE(out, "4326");
  EXPECT_EQ(pe_db_ff_mname_to_macro(PE_TYPE_GEOGCS, 0, out, &err), 4326);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
