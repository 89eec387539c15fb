// Upload moments moved in memory for both sync models, and a table's direct
// upload settled: server object ids, the acknowledged moment, and the
// history of retained rows moved just past the upload moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/sync/upload_acknowledgement.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/sync/replica_sync_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::Replica_file;
using Geodatabase_test::rows_of;
using Geodatabase_test::Rows;
using Geodatabase_test::Temp_directory;

// Follows an upload through its two moments, the one it was made at and the one the server has
// acknowledged, first on definitions in memory and then in a replica file. Passing true to the
// update functions copies the upload moment to the acknowledged one, and passing false records a
// new upload moment from the given date. The fixture stamps edits before and after an upload
// moment U, settles the upload and reads the row versions back.
Sync_dataset_definition dataset_of(const std::string& name, long long layer, Sync_direction direction,
                                   long long upload, long long acknowledged) {
  Sync_dataset_definition dataset;
  dataset.set_name(name);
  dataset.layer_id = layer;
  dataset.direction = direction;
  dataset.client_upload_gen = upload;
  dataset.client_acknowledge_upload_gen = acknowledged;
  return dataset;
}

TEST(Upload_moments, per_replica) {
  Sync_replica_definition replica;
  replica.client_upload_gen = 1000;
  replica.client_acknowledge_upload_gen = 500;
  // The acknowledged value comes from the waiting upload, 1000, and not from the date passed in,
  // which only goes to last_sync_date.
  update_last_upload_time(replica, true, Common::Date_time::from_unix_milliseconds(0));
  EXPECT_EQ(replica.client_acknowledge_upload_gen, 1000);
  // Both moments are now 1000, so no upload is waiting and a second acknowledgement is error 90.
  EXPECT_EQ(error_code_of([&] { update_last_upload_time(replica, true, Common::Date_time::from_unix_milliseconds(0)); }),
            90);
  update_last_upload_time(replica, false, Common::Date_time::from_unix_milliseconds(2000));
  EXPECT_EQ(replica.client_upload_gen, 2000);
  EXPECT_EQ(replica.last_sync_date.to_unix_milliseconds(), 2000);
  // A replica that does not upload keeps its moments.
  replica.direction = download;
  // An upload of 2000 against 1000 would count as waiting, but the direction stops it without an
  // error. The sync date is still written.
  update_last_upload_time(replica, true, Common::Date_time::from_unix_milliseconds(0));
  EXPECT_EQ(replica.client_acknowledge_upload_gen, 1000);
  EXPECT_EQ(replica.last_sync_date.to_unix_milliseconds(), 0);
}

TEST(Upload_moments, per_layer) {
  Sync_replica_definition replica;
  replica.sync_model = per_layer;
  // Parcels, Roads and Wells have an upload waiting, the attachment dataset has none, and Wells
  // only downloads.
  replica.datasets = {dataset_of("Parcels", 3, bidirectional, 1000, 500),
                      dataset_of("Parcels__ATTACH", 3, bidirectional, 1000, 1000),
                      dataset_of("Roads", 4, bidirectional, 800, 700), dataset_of("Wells", 5, download, 900, 100)};
  std::vector<long long> three{3};
  // One waiting dataset in the layer is enough: Parcels__ATTACH is already settled at 1000 and
  // raises no error.
  update_last_upload_time_per_layer(replica, true, Common::Date_time::from_unix_milliseconds(0), three);
  EXPECT_EQ(replica.datasets[0].client_acknowledge_upload_gen, 1000);
  EXPECT_EQ(replica.datasets[2].client_acknowledge_upload_gen, 700);
  // Roads still waits at 700, but only the layers asked for count, and layer 3 has nothing left.
  EXPECT_EQ(error_code_of([&] {
              update_last_upload_time_per_layer(replica, true, Common::Date_time::from_unix_milliseconds(0), three);
            }),
            90);
  // All layers: the one waiting is acknowledged, the downloading one is not.
  update_last_upload_time(replica, true, Common::Date_time::from_unix_milliseconds(0));
  EXPECT_EQ(replica.datasets[2].client_acknowledge_upload_gen, 800);
  EXPECT_EQ(replica.datasets[3].client_acknowledge_upload_gen, 100);
  update_last_upload_time(replica, false, Common::Date_time::from_unix_milliseconds(5000));
  EXPECT_EQ(replica.datasets[1].client_upload_gen, 5000);
  EXPECT_EQ(replica.datasets[3].client_upload_gen, 900);
  // The 5000 went to the datasets only. The replica's own date is not moved under this model.
  EXPECT_EQ(replica.last_sync_date.to_unix_milliseconds(), 0);
}

class Edit_acknowledgement_test : public ::testing::Test {
 protected:
  // The edit runs in a transaction stamped at U + offset (ms).
  template <class Edit>
  void at(long long offset, Edit&& edit) {
    auto transaction = file_.db_->create_transaction();
    transaction->start();
    // The time is set after the start and before the edit, so that the rows written carry this
    // stamp.
    file_.db_->get_connection_().set_transaction_time(Common::Date_time::from_unix_milliseconds(upload_ + offset));
    edit(*file_.table("Parcels"));
    transaction->commit();
  }
  // Every version of the rows: id, name, from and to in ms after U ("inf").
  Rows versions() {
    char u_text[32];
    // The table keeps Julian days. Subtracting U and multiplying by 86400000 gives milliseconds,
    // and the rounding absorbs the limited precision of a double, about 0.04 ms at this size.
    std::snprintf(u_text, sizeof u_text, "%.12f", Common::Date_time::from_unix_milliseconds(upload_).to_julian_date());
    const std::string u = u_text;
    // Ids from 0 to 699 are left out, which hides the base rows. New rows have negative ids until
    // the server's id, 700, replaces one.
    return rows_of(file_.path_,
                   "select OBJECTID, NAME, cast(round((gdb_from_date - " + u +
                       ") * 86400000) as int), case when gdb_to_date > 5000000 then 'inf' else cast(round((gdb_to_date - " +
                       u + ") * 86400000) as int) end from Parcels where OBJECTID < 0 or OBJECTID >= 700 order by "
                           "OBJECTID, gdb_from_date");
  }

  Temp_directory dir_;
  // Built from dir_, so it must be declared after it.
  Replica_file file_{dir_.file("edits.geodatabase"), per_replica};
  // An upload an hour ahead, so that every stamp follows the base rows.
  long long upload_ = Common::Date_time::now().to_unix_milliseconds() + 3600000;
};

TEST_F(Edit_acknowledgement_test, retained_rows_are_moved_past_the_upload) {
  long long a = 0, b = 0, c = 0, d = 0, e = 0;
  at(-60000, [&](Table& t) {
    b = t.insert({{"NAME", "b"}}, false);
    c = t.insert({{"NAME", "c"}}, false);
    d = t.insert({{"NAME", "d"}}, false);
  });
  at(-5000, [&](Table& t) {
    a = t.insert({{"NAME", "a"}}, false);
    t.update(b, {{"NAME", "b2"}});
    t.update(c, {{"NAME", "c2"}});
    t.delete_rows({d});
  });
  at(40, [&](Table& t) { t.update(c, {{"NAME", "c3"}}); });
  at(10000, [&](Table& t) { e = t.insert({{"NAME", "e"}}, false); });
  const Rows before = versions();

  // Row a is named by its new id 700 in the retained list, and 999 matches no row and is passed
  // over.
  file_.db_->acknowledge_upload(upload_, "Parcels", {{a, 700}}, {700, b, c, d, e, 999});
  // Edits made before U move to U + 90: b2 began at -5000 and now begins at 90, where b ends. For
  // c, the version c2 ran from -5000 to 40 and would begin after its own end, so it disappears and
  // c ends at 40, where c3 begins. Row e, begun at 10000, is already later and stays.
  Rows expected{std::to_string(b) + "|b|-60000|90",  std::to_string(b) + "|b2|90|inf",
                std::to_string(c) + "|c|-60000|40",  std::to_string(c) + "|c3|40|inf",
                std::to_string(d) + "|d|-60000|90",  std::to_string(e) + "|e|10000|inf",
                "700|a|90|inf"};
  // In the listing's order: by id, then by the begin of the version.
  const auto key = [](const std::string& row) {
    // Skips two bars to reach the begin, so "700|a|90|inf" gives (700, 90). The ids are known only
    // at run time and may be negative, so the rows are sorted as numbers, not as text.
    const std::size_t from = row.find('|', row.find('|') + 1) + 1;
    return std::make_pair(std::stoll(row), std::stoll(row.substr(from)));
  };
  std::sort(expected.begin(), expected.end(),
            [&](const std::string& x, const std::string& y) { return key(x) < key(y); });
  Rows after = versions();
  EXPECT_EQ(after, expected) << ::testing::PrintToString(before);
  EXPECT_EQ(file_.definition().client_acknowledge_upload_gen, upload_);
  // An earlier moment keeps the acknowledged one.
  file_.db_->acknowledge_upload(upload_ - 1, "Parcels", {}, {});
  EXPECT_EQ(file_.definition().client_acknowledge_upload_gen, upload_);
  EXPECT_EQ(Geodatabase_test::integrity_of(file_.path_), "ok");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
