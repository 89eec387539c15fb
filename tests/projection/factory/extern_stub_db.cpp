// A small external object database library for the tests: two geographic
// coordinate systems and one code change in memory, records added while
// open, and counters of every call (stub_db_calls). Built three times: as
// a working library, without its entry point (STUB_NO_ENTRY), and with an
// entry point that gives null (STUB_NULL_VECTOR). Options come through
// useropts: "write" declares the database writable in open, "fail" makes
// open fail.

#include <cstring>
#include <vector>

#include "projection/core/object_types.h"
#include "projection/factory/database.h"

using namespace Kaldo_pelltide::Projection;

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Calls {
  int open, close, count, index, search, addrec;
} calls_;

std::vector<pe_dbrec_t>& records_() {
  static std::vector<pe_dbrec_t> records;
  return records;
}

void put_int_(pe_dbrec_t* rec, int offset, int32_t v) { std::memcpy(rec->data + offset, &v, sizeof v); }

pe_dbrec_t geogcs_(int code, const char* name) {
  pe_dbrec_t rec;
  std::memset(&rec, 0, sizeof rec);
  std::strncpy(rec.name, name, sizeof rec.name - 1);
  put_int_(&rec, 0, code);
  put_int_(&rec, 4, 6326);   // WGS 1984 datum
  put_int_(&rec, 8, 8901);   // Greenwich
  put_int_(&rec, 12, 9102);  // degree
  return rec;
}

int stub_open(pe_database_t* db, pe_err_t* err) {
  ++calls_.open;
  if (std::strstr(db->useropts, "fail") != nullptr) {
    db->errfmt(err, 4, 32, 501, db->name, "%s", "stub refused");
    return -1;
  }
  if (std::strstr(db->useropts, "write") != nullptr) db->flags |= PE_DBFLAG_WRITE;
  db->objtypes &= PE_TYPE_GEOGCS;
  records_().clear();
  records_().push_back(geogcs_(204001, "GCS_Stub_One"));
  records_().push_back(geogcs_(204002, "GCS_Stub_Two"));
  return 0;
}
int stub_close(pe_database_t*) {
  ++calls_.close;
  return 0;
}
int stub_mask(pe_database_t* db) { return static_cast<int>(db->objtypes); }
int stub_table(pe_database_t*, int, int, pe_err_t*) { return 0; }
int stub_addrec(pe_database_t*, int type, int kind, pe_dbrec_t* rec, pe_err_t*) {
  ++calls_.addrec;
  if (type != PE_TYPE_GEOGCS || kind != PE_DBREC_OBJ) return -1;
  records_().push_back(*rec);
  return 0;
}
int stub_delrec(pe_database_t*, int, int, const void*, pe_err_t*) { return -1; }
int stub_count(pe_database_t*, int type, int kind) {
  ++calls_.count;
  if (type != PE_TYPE_GEOGCS) return 0;
  if (kind == PE_DBREC_OBJ) return static_cast<int>(records_().size());
  return kind == PE_DBREC_CHG ? 1 : 0;
}
int stub_index(pe_database_t*, int type, int kind, int i, pe_dbrec_t* rec) {
  ++calls_.index;
  if (type != PE_TYPE_GEOGCS || i < 0) return -1;
  if (kind == PE_DBREC_OBJ && i < static_cast<int>(records_().size())) {
    *rec = records_()[static_cast<size_t>(i)];
    return 0;
  }
  if (kind == PE_DBREC_CHG && i == 0) {
    put_int_(rec, 0, 204009);
    put_int_(rec, 4, 204001);
    return 0;
  }
  return -1;
}
int stub_search(pe_database_t*, int type, int kind, const void* key, int keyform, pe_dbrec_t* rec) {
  ++calls_.search;
  if (type != PE_TYPE_GEOGCS || kind != PE_DBREC_OBJ) return -1;
  for (const pe_dbrec_t& r : records_()) {
    const bool match = keyform == PE_DBKEY_CODE ? std::memcmp(key, r.data, 4) == 0
                                                : keyform == PE_DBKEY_NAME && std::strcmp(static_cast<const char*>(key), r.name) == 0;
    if (match) {
      *rec = r;
      return 0;
    }
  }
  return -1;
}

const pe_db_vector_t vector_ = {stub_open,  stub_close,  stub_mask,   stub_table,  stub_table,  stub_table,
                                stub_addrec, stub_addrec, stub_delrec, stub_count, stub_index, stub_search};

}  // namespace

// The number of calls of one routine since the library was loaded.
STUB_EXPORT int stub_db_calls(const char* routine) {
  const struct {
    const char* name;
    int count;
  } counters[] = {{"open", calls_.open},     {"close", calls_.close},   {"count", calls_.count},
                  {"index", calls_.index},   {"search", calls_.search}, {"addrec", calls_.addrec}};
  for (const auto& c : counters)
    if (std::strcmp(routine, c.name) == 0) return c.count;
  return -1;
}

#if !defined(STUB_NO_ENTRY)
STUB_EXPORT const pe_db_vector_t* pe_database_vector(void) {
#if defined(STUB_NULL_VECTOR)
  return nullptr;
#else
  return &vector_;
#endif
}
#endif
