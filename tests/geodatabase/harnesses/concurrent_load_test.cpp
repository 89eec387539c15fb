// One file under load from eight threads, each through its own connection of
// the per-thread cache: writers insert and delete parcels in transactions,
// readers run spatial-filter queries beside them. Busy and locked errors are
// counted apart and the step retried; in the end the file holds exactly the
// rows the writers' logs say, each once. Bounded by PELLTIDE_GDB_LOAD_SECONDS (2 s by
// default; runs by hand take longer), the figures printed, never asserted.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "geodatabase/storage/database.h"
#include "geodatabase/storage/transaction.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/envelope.h"
#include "tests/geodatabase/harnesses/harness_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {
namespace {

using namespace Geodatabase;
using Clock = std::chrono::steady_clock;

// The geodatabase errors of SQLITE_BUSY (another connection's lock, after
// the busy timeout) and SQLITE_LOCKED (a table lock of another connection of
// the shared cache, at once).
constexpr int busy_error = 4;
constexpr int locked_error = 5;
constexpr int writers = 3;
constexpr int readers = 5;

double load_seconds() {
  const char* text = std::getenv("PELLTIDE_GDB_LOAD_SECONDS");
  return text != nullptr ? std::atof(text) : 2.0;
}

// What one thread did; written by that thread only, read after the joins.
struct Thread_log {
  std::vector<long long> inserted;
  std::vector<long long> deleted;
  long long transactions = 0;
  long long busy = 0;
  long long locked = 0;
  long long queries = 0;
  long long rows_met = 0;
  std::vector<double> query_ms;
  std::vector<std::string> failures;
  bool failed = false;
};

// Runs the step; true when it succeeded. A busy or locked error is counted
// (false); any other error is a failure of the run (false, and `failed`).
template <class Step>
bool attempt(Thread_log& log, const char* what, Step&& step) {
  std::string text;
  const int code = error_code_of(step, &text);
  if (code == -1) return true;
  if (code == busy_error) {
    ++log.busy;
  } else if (code == locked_error) {
    ++log.locked;
  } else {
    log.failures.push_back(std::string(what) + ": " + std::to_string(code) + " " + text);
    log.failed = true;
  }
  return false;
}

// Opens the file and the table in this thread, again while busy; null after
// a failure or at the deadline.
std::shared_ptr<Table> open_parcels(const std::string& path, Clock::time_point deadline, Thread_log& log) {
  std::shared_ptr<Table> parcels;
  while (!log.failed && Clock::now() < deadline) {
    if (attempt(log, "open", [&] { parcels = Database::open_database(path)->open<Table>("Parcels"); })) break;
  }
  return parcels;
}

class Concurrent_load : public Harness_database {
 protected:
  void SetUp() override {
    Harness_database::SetUp();
    Database::close(db_);
  }
};

// Inserts one to three parcels and deletes one of its own committed ones per
// transaction until the deadline.
void write_until(const std::string& path, unsigned seed, Clock::time_point deadline, Thread_log& log) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  std::shared_ptr<Table> parcels = open_parcels(path, deadline, log);
  if (parcels == nullptr) return;
  std::shared_ptr<Database> db = parcels->get_database_();
  std::vector<long long> live;
  while (!log.failed && Clock::now() < deadline) {
    std::vector<long long> inserted;
    long long deleted = 0;
    auto transaction = db->create_transaction();
    const bool committed = attempt(log, "write", [&] {
      transaction->start();
      for (int n = 1 + pick(3); n > 0; --n) {
        inserted.push_back(
            parcels->insert(parcel_row(static_cast<int>(seed % 1000), pick(360) - 180, pick(180) - 90), false));
      }
      if (!live.empty() && pick(2) == 0) {
        deleted = live[pick(static_cast<int>(live.size()))];
        parcels->delete_rows({deleted});
      }
      transaction->commit();
    });
    if (committed) {
      ++log.transactions;
      log.inserted.insert(log.inserted.end(), inserted.begin(), inserted.end());
      live.insert(live.end(), inserted.begin(), inserted.end());
      if (deleted != 0) {
        log.deleted.push_back(deleted);
        live.erase(std::find(live.begin(), live.end(), deleted));
      }
    }
    // A rollback may wait for a lock too; it is bounded as every wait is.
    for (int tries = 0; transaction->is_started() && !log.failed; ++tries) {
      if (!attempt(log, "abort", [&] { transaction->abort(); }) && tries == 100) {
        log.failures.push_back("abort: still busy after 100 tries");
        log.failed = true;
      }
    }
  }
  parcels.reset();
  Database::close(db);
}

// Spatial-filter queries of random windows until the deadline; each row met
// must lie in its window (NAME spells the point).
void query_until(const std::string& path, unsigned seed, Clock::time_point deadline, Thread_log& log) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  std::shared_ptr<Table> parcels = open_parcels(path, deadline, log);
  if (parcels == nullptr) return;
  std::shared_ptr<Database> db = parcels->get_database_();
  while (!log.failed && Clock::now() < deadline) {
    const double x = pick(300) - 180, y = pick(150) - 90, w = 10 + pick(60), h = 10 + pick(30);
    Query_filter filter;
    filter.set_subfields("OBJECTID, NAME");
    filter.set_search_envelope(std::make_shared<Geometry::Envelope>(x, y, x + w, y + h));
    const auto start = Clock::now();
    long long met = 0;
    const bool read = attempt(log, "query", [&] {
      Cursor cursor = parcels->query(filter);
      while (cursor.next()) {
        std::istringstream name(static_cast<std::string>(cursor["NAME"]));
        double px = 0, py = 0;
        name >> px >> py;
        if (px < x || px > x + w || py < y || py > y + h) {
          log.failures.push_back("query met " + name.str() + " outside its window");
        }
        ++met;
      }
    });
    if (read) {
      ++log.queries;
      log.rows_met += met;
      log.query_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  parcels.reset();
  Database::close(db);
}

TEST_F(Concurrent_load, eight_threads_lose_and_duplicate_no_row) {
  const double seconds = load_seconds();
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<Thread_log> logs(writers + readers);
  std::vector<std::thread> threads;
  for (int t = 0; t < writers + readers; ++t) {
    threads.emplace_back([&, t] {
      const unsigned seed = 6300 + t;
      if (t < writers) {
        write_until(path_, seed, deadline, logs[t]);
      } else {
        query_until(path_, seed, deadline, logs[t]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::multiset<long long> inserted;
  std::set<long long> expected;
  long long transactions = 0, busy = 0, locked = 0, queries = 0;
  std::vector<double> query_ms;
  for (const Thread_log& log : logs) {
    for (const std::string& failure : log.failures) ADD_FAILURE() << failure;
    inserted.insert(log.inserted.begin(), log.inserted.end());
    expected.insert(log.inserted.begin(), log.inserted.end());
    transactions += log.transactions;
    busy += log.busy;
    locked += log.locked;
    queries += log.queries;
    query_ms.insert(query_ms.end(), log.query_ms.begin(), log.query_ms.end());
  }
  EXPECT_EQ(inserted.size(), expected.size()) << "an id was given twice";
  for (const Thread_log& log : logs) {
    for (long long id : log.deleted) expected.erase(id);
  }
  std::set<long long> stored;
  for (const std::string& row : rows("select OBJECTID from Parcels_evw")) {
    EXPECT_TRUE(stored.insert(std::stoll(row)).second) << "row " << row << " twice";
  }
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(raw("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(raw("select count(*) from st_spindex__Parcels_SHAPE"), raw("select count(*) from Parcels"));
  EXPECT_GT(transactions, 0);
  EXPECT_GT(queries, 0);

  std::sort(query_ms.begin(), query_ms.end());
  const double p99 = query_ms.empty() ? 0 : query_ms[std::min(query_ms.size() - 1, query_ms.size() * 99 / 100)];
  std::printf(
      "%.1f s, %d writers, %d readers: %lld transactions (%.1f per second), %lld busy and %lld locked errors, "
      "%lld queries, p99 %.1f ms\n",
      seconds, writers, readers, transactions, transactions / seconds, busy, locked, queries, p99);
}

}  // namespace
}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
