// Several threads look up identifiers on two dictionaries at once: both fill
// the process-wide central icon tables and read the exception tables, and
// each dictionary is used by more than one thread.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "military/dictionary/symbol_dictionary.h"
#include "platform/log/android_log.h"
#include "tests/military/data_gen/dictionary_writer.h"
#include "tests/military/log_checked_test.h"

namespace {

using Kaldo_pelltide::Cim_rule_engine::Symbol_dictionary;
namespace Military_test = Kaldo_pelltide::Military_test;
class Symbol_dictionary_threads : public Military_test::Log_checked_test {};

// The function letters of base symbol i.
std::string threads_test_function_(int i) {
  std::string letters;
  // Writes i in base 26, lowest digit first, always as five letters: 27 gives "BBAAA". The symbols
  // below therefore get distinct ids of equal length.
  for (int k = 0; k < 5; ++k, i /= 26) letters += char('A' + i % 26);
  return letters;
}

TEST_F(Symbol_dictionary_threads, lookups_on_two_dictionaries) {
  constexpr int symbol_count = 400;
  constexpr int thread_count = 6;
  Military_test::Dictionary_content content = Military_test::standard_dictionary();
  for (int i = 0; i < symbol_count; ++i) {
    // Five letters and five more make the ten characters of a JSON id; five dashes fill it up to a
    // 15-character identifier.
    const std::string id = "SFGPT" + threads_test_function_(i);
    content.symbols.push_back(Military_test::Symbol_row{id, "Threads " + id, id + "-----", "P", "GCT_Point", "Threads",
                                                        "Units", "Threads", Military_test::point_symbol_json(id), "-1"});
  }
  std::shared_ptr<Symbol_dictionary> dictionaries[] = {
      Symbol_dictionary::get_instance(Military_test::write_temporary_dictionary("mil2525c.dat", content)),
      Symbol_dictionary::get_instance(Military_test::write_temporary_dictionary("app6b.dat", content))};
  // The threads dereference both pointers unchecked, so the test must stop here if either is null.
  ASSERT_TRUE(dictionaries[0] && dictionaries[1]);
  Kaldo_pelltide::Platform::Android_log_capture log;
  // Threads only count mismatches; the count is judged once, after they have joined.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, t] {
      static const char identities[] = "FHNUAJK";
      for (int i = 0; i < symbol_count; ++i) {
        // 7 and 400 share no factor, so each thread visits every symbol once, from a start of its
        // own: thread 1 takes 13, 20, 27.
        const int k = (i * 7 + t * 13) % symbol_count;
        const std::string function = threads_test_function_(k);
        const std::string symbol_id = std::string("S") + identities[(i + t) % 7] + "GPT" + function + "--B--";
        // Threads with even and odd t are on opposite dictionaries for the same i, so both
        // dictionaries serve both graphics asked for below.
        auto& dictionary = *dictionaries[(i + t) % 2];
        std::vector<std::string> jsons;
        dictionary.symbol_id_to_json(symbol_id, jsons);
        // Whatever the identity letter, the base text is that of the F row, the only one written.
        if (jsons.empty() || jsons.front() != Military_test::point_symbol_json("SFGPT" + function)) ++wrong;
        std::string kind;
        dictionary.symbol_id_to_geometry_conversion_type(i % 2 ? "GFGPOLAV-------" : "GFGPGAY--------", kind);
        if (kind != (i % 2 ? "GCT_Arrow" : "GCT_Circle")) ++wrong;
        std::string name;
        if (!dictionary.symbol_id_to_name(symbol_id, name) || name != "Threads SFGPT" + function) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  // This capture hides the lines from the fixture, so it has to be checked here.
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
