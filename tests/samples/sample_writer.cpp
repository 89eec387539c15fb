// Writes the samples installed with the engine into the folder given, from
// the tests' own generators: "network/" a network dataset of named streets
// (a geodatabase and its index files), "military/" a symbol set (the
// dictionary "mil2525c.dat" and one message type). Synthetic throughout.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/military/data_gen/dictionary_writer.h"
#include "tests/routing/route_test_network.h"
#include "tests/samples/sample_network.h"

namespace {

using namespace Kaldo_pelltide;

void write_network(const std::filesystem::path& folder) {
  Route_test::Test_network net(Route_test::sample_network_options());
  net.network.reset();
  Geodatabase::Database::close(net.db);
  net.db.reset();
  std::filesystem::remove_all(folder);
  std::filesystem::copy(net.dir.file("net"), folder, std::filesystem::copy_options::recursive);
}

void write_symbol_set(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "messagetypes");
  if (!Military_test::write_dictionary((folder / "mil2525c.dat").string(), Military_test::coloured_dictionary())) {
    throw std::runtime_error("the dictionary was not written");
  }
  std::ofstream(folder / "messagetypes" / "spotrep.json", std::ios::binary)
      << R"({"type":"spotrep","layerName":"Spot Reports",)"
      << R"("renderer":{"type":"dictionary","dictionaryType":"2525C","field":"SIC"}})";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path out(argv[1]);
    std::filesystem::create_directories(out);
    write_network(out / "network");
    write_symbol_set(out / "military");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "writing the samples failed: %s\n", e.what());
    return 1;
  } catch (...) {
    std::fprintf(stderr, "writing the samples failed\n");
    return 1;
  }
  return 0;
}
