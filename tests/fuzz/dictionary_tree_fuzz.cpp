// Fuzzes the dictionary tree and the dictionary over it: after a selector
// byte the bytes are a node table (little-endian words, read whole or word by
// word) or a data item's stream holding the table as a compressed storage.
// Every key is read back by id, and texts taken from the input are searched
// exactly, fuzzily and as prefixes. Malformed tables may fail only with the
// geocoding exception or "Invalid tree"; every walk must end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geocoding/store/bit_stream.h"
#include "geocoding/store/dictionary_impl.h"
#include "geocoding/store/dictionary_tree.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/store/dictionary_test_support.h"
#include "tests/geocoding/store/memory_input_stream.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;
namespace ts = Kaldo_pelltide::Test_support;

void search_(gc::Dictionary_impl& d, const std::wstring& text) {
  gc::Exact_search_strategy exact;
  d.find(text.c_str(), static_cast<unsigned>(text.size()), &exact);
  ts::Scripted_strategy fuzzy;
  fuzzy.max_penalty = 3;
  fuzzy.skippable = [](unsigned) { return true; };
  fuzzy.free_children = [](unsigned p) { return p % 2 == 0; };
  fuzzy.extra = [](wchar_t c) { return std::wstring(1, static_cast<wchar_t>(static_cast<unsigned>(c) + 1)); };
  fuzzy.substitutions.emplace_back(1, L"AB", 2);
  fuzzy.last_skip_chars = L"S";
  d.find(text.c_str(), static_cast<unsigned>(text.size()), &fuzzy);
  std::shared_ptr<gc::Results_browser<gc::Match_result_item>> result;
  d.match(text.c_str(), static_cast<unsigned>(text.size()), nullptr, true, &fuzzy, true, &result);
  d.set_skip_leading_zeros(true);
  d.clear_cache();
  d.match(text.c_str(), static_cast<unsigned>(text.size()), nullptr, true, &exact, false, &result);
}

void dictionary_tree_run_(int selector, const std::string& bytes) {
  auto tree = std::make_shared<gc::Dictionary_tree>();
  const bool load_whole = (selector & 2) != 0;
  if (selector & 1) {
    tree->initialize(ts::bit_stream_over(bytes), load_whole);
  } else {
    std::vector<unsigned> words(bytes.size() / 4);
    if (!words.empty()) std::memcpy(words.data(), bytes.data(), words.size() * 4);
    tree->initialize(std::make_shared<ts::Vector_array>(std::move(words)), load_whole);
  }
  auto d = std::make_shared<gc::Dictionary_impl>();
  d->initialize(tree, 0, nullptr);
  std::vector<std::wstring> texts;
  const unsigned keys = d->num_keys() < 2000 ? d->num_keys() : 2000;
  for (unsigned k = 0; k < keys; ++k) {
    const wchar_t* text = nullptr;
    try {
      if (d->get_key_by_id(k, &text) && texts.size() < 4) texts.emplace_back(text);
    } catch (const std::runtime_error& e) {
      if (std::string(e.what()) != "Invalid tree") throw;
    }
  }
  texts.push_back(L"AAB0S");
  for (const auto& text : texts) search_(*d, text.substr(0, 40));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    dictionary_tree_run_(data[0], bytes);
  } catch (const gc::Geocode_exception&) {
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()) != "Invalid tree") throw;
  }
  return 0;
}
