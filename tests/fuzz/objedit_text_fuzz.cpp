// Fuzzes the editable text database's reader: the bytes after the first
// become one file of a fresh database directory, the first byte picks which
// (the definitions, code changes or synonyms of a few types, or the
// continued form with options), and the database is opened read-only over
// it (every entry read, checked, sorted and de-duplicated) and closed. A
// second pass opens it writable and flushes every table, so what was read is
// written back and read again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "projection/core/object_types.h"
#include "projection/factory/database.h"
#include "projection/factory/db_ff.h"
#include "tests/fuzz/fuzz_scratch_folder.h"

namespace {

namespace pe = Kaldo_pelltide::Projection;

const char* const files_[] = {"gcs.txt",     "projcs",      "dat_syn.txt", "gcs_chg",     "sph.txt",
                              "linunit.txt", "mda.txt",     "inf.txt",     "gtf.txt",     "vcs.txt",
                              "gcs_dep.txt", "prj_syn.txt", "ang.txt",     "pri",         "hvc.txt"};

const std::string& directory_() {
  static const std::string dir = Kaldo_pelltide::Fuzz::make_scratch_folder("objedit_text");
  return dir;
}

void open_and_close_(uint32_t flags, const char* useropts) {
  pe::pe_database_t db;
  std::memset(&db, 0, sizeof db);
  pe::pe_strncpy(db.location, directory_().c_str(), sizeof db.location);
  pe::pe_strncpy(db.useropts, useropts, sizeof db.useropts);
  db.flags = flags;
  db.objtypes = pe::PE_DB_ALL_TYPES;
  pe::pe_err_t err;
  if (pe::pe_db_ff_open(&db, &err) != 0) return;
  if ((flags & pe::PE_DBFLAG_WRITE) != 0) {
    for (auto* e = static_cast<pe::pe_db_ff_obj_tbl_t*>(db.priv); e != nullptr; e = e->next)
      for (int k = 0; k < pe::PE_DB_FF_KINDS; ++k)
        if (e->tables[k] != nullptr) e->changed[k] = 1;
  }
  pe::pe_db_ff_close(&db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t count = sizeof files_ / sizeof files_[0];
  const char* name = files_[data[0] % count];
  const char* useropts = (data[0] / count) % 2 == 0 ? "" : "ml|noname|macro";
  const std::string path = directory_() + "/" + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);
  open_and_close_(0, useropts);
  open_and_close_(pe::PE_DBFLAG_WRITE, useropts);
  open_and_close_(0, "");
  std::remove(path.c_str());
  return 0;
}
