// The engine's shared state reached from several threads at once: objects
// made by code, points converted, databases opened and closed, error texts,
// the message routine and the data home. Each thread checks its results
// against the ones made before the threads started; run under
// ThreadSanitizer it also checks the locks.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "projection/conversions/geog_proj.h"
#include "projection/errors/errors.h"
#include "projection/factory/database.h"
#include "projection/factory/factory.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/object.h"
#include "projection/objects/projcs.h"
#include "projection/support/datahome.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

constexpr int kRounds_ = 25;

// The projected point of (15, 52) degrees in that system; the text of the
// system in out.
bool project_(int code, double xy[2], std::string* text) {
  pe_projcs_t* pcs = pe_factory_projcs(code);
  if (pcs == nullptr) return false;
  xy[0] = 15.0;
  xy[1] = 52.0;
  const int converted = pe_geog_to_proj(pcs, 1, xy);
  char buffer[PE_BUFFER_LEN];
  pe_object_to_string_ext(pcs, 0, buffer);
  *text = buffer;
  pe_projcs_del(pcs);
  return converted == 1;
}

void count_error_(void* data, const pe_err_t*) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }

TEST(Engine_threads, factory_conversions_databases_errors_and_homes_at_once) {
  pe_factory_init(nullptr, 0);
  const int codes[] = {32633, 3857, 2056, 27700};
  double expected_xy[4][2];
  std::string expected_text[4];
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(project_(codes[i], expected_xy[i], &expected_text[i])) << codes[i];
  char no_memory[PE_ERR_TEXT_LEN];
  pe_err_num_to_str(no_memory, 1);
  const char* home_before = pe_datahome_getdir();
  const std::string saved_home = home_before != nullptr ? home_before : "";
  pe_datahome_setdir("/tmp/pelltide_home_a");
  // Asking for the built-in database again answers with the open one, which
  // every thread's lookups use: a thread closes only a handle of its own.
  pe_database_info_t builtin;
  ASSERT_EQ(pe_database_name_parse(&builtin, "builtin", 0, 0), 0);
  const int shared_id = pe_database_open(&builtin, nullptr);
  ASSERT_GT(shared_id, 0);

  std::atomic<int> failures{0}, reported{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds_; ++round) {
        // Objects by code and conversions.
        double xy[2];
        std::string text;
        const int i = (t + round) % 4;
        if (!project_(codes[i], xy, &text) || xy[0] != expected_xy[i][0] || xy[1] != expected_xy[i][1] ||
            text != expected_text[i])
          failures.fetch_add(1);
        pe_geogcs_t* gcs = pe_factory_geogcs(4326);
        if (gcs == nullptr) failures.fetch_add(1);
        pe_geogcs_del(gcs);
        // A database of this thread opened and closed.
        pe_database_info_t request;
        const std::string item = "builtin@thread" + std::to_string(t);
        if (pe_database_name_parse(&request, item.c_str(), 0, 0) != 0) failures.fetch_add(1);
        const int id = pe_database_open(&request, nullptr);
        if (id <= 0) failures.fetch_add(1);
        if (pe_database_num_loaded() < 1) failures.fetch_add(1);
        if (id != shared_id) pe_database_close(id);
        // Error texts, reports and the message routine.
        char message[PE_ERR_TEXT_LEN];
        if (std::strcmp(pe_err_num_to_str(message, 1), no_memory) != 0) failures.fetch_add(1);
        pe_err_t err;
        pe_err_clear(&err);
        pe_err_set(&err, PE_ERR_ERROR, PE_ERR_CLASS_GENERAL, 1, "pe_thread_test");
        if (err.number != 1 || std::strcmp(err.message, no_memory) != 0) failures.fetch_add(1);
        if (t == 0) pe_msg_setrtn(round % 2 == 0 ? &reported : nullptr, PE_ERR_INFO, 0x40, count_error_);
        void* data = nullptr;
        pe_msg_routine routine = nullptr;
        pe_msg_getrtn(&data, nullptr, nullptr, &routine);
        if (pe_err_language_get(nullptr) == nullptr) failures.fetch_add(1);
        // The data home set by one thread, read by all.
        if (t == 1) pe_datahome_setdir(round % 2 == 0 ? "/tmp/pelltide_home_a" : "/tmp/pelltide_home_b");
        const char* home = pe_datahome_getdir();
        if (home == nullptr || std::strncmp(home, "/tmp/pelltide_home_", 19) != 0) failures.fetch_add(1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  pe_msg_setrtn(nullptr, 0, 0, nullptr);
  pe_datahome_setdir(saved_home.c_str());
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
