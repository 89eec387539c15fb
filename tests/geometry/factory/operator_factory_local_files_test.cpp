/*
 * Exercises the factory's save and load helpers for shape, WKT and JSON files against a real
 * directory on disk. The fixture makes a fresh temporary directory for each test and removes it
 * with its contents afterwards, so the tests can reuse fixed file names. One test sends the sample
 * geometries through the three formats and compares them with their opened form; the other covers
 * null file names and paths whose directory does not exist.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "geometry/core/geometry_exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "tests/geometry/formats/format_samples.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using namespace Testing;
using Factory = Operator_factory_local;

class Operator_factory_local_files : public ::testing::Test {
 protected:
  Operator_factory_local_files() {
    // mkdtemp overwrites the X characters in place, so the name has to be a writable array and not
    // a string literal. The result points into this local array, which is why it is copied into
    // dir_.
    char name[] = "/tmp/pelltide_factory_files_XXXXXX";
    dir_ = ::mkdtemp(name);
  }
  ~Operator_factory_local_files() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  // The parent directories are never created, so opening this path fails for writing as well as
  // for reading.
  std::string missing() const { return dir_ + "/no/such/dir/file"; }

  std::string dir_;
};

// Every kind goes to a file and back in each format.
TEST_F(Operator_factory_local_files, save_and_load) {
  for (const Sample& s : format_samples()) {
    SCOPED_TRACE(s.name);
    const auto expected = opened(*s.geometry);
    Factory::SaveShapeToBinaryFileDbg(path("g.shape").c_str(), *s.geometry);
    EXPECT_TRUE(expected->equals(*Factory::LoadShapeFromBinaryFileDbg(path("g.shape").c_str())));
    // The shape file was compared with identifiers still present. WKT and JSON do not carry them,
    // so they are dropped from here on; doing it earlier would hide a loss of identifiers in the
    // binary format.
    expected->drop_attribute(Vertex_description::id);
    Factory::SaveToWKTFileDbg(path("g.wkt").c_str(), *s.geometry);
    EXPECT_TRUE(expected->equals(*Factory::LoadGeometryFromWKTFileDbg(path("g.wkt").c_str())));
    Factory::SaveJSONToTextFileDbg(path("g.json").c_str(), *s.geometry, nullptr);
    const auto map = Factory::LoadGeometryFromJSONFileDbg(path("g.json").c_str());
    ASSERT_TRUE(map);
    EXPECT_TRUE(expected->equals(*map->geometry));
  }
  // An existing file is replaced, not appended to.
  Factory::SaveToWKTFileDbg(path("g.wkt").c_str(), Point(1, 2));
  std::ifstream in(path("g.wkt"));
  // Compares the whole content, so text left from the last pass of the loop would show up.
  EXPECT_EQ("POINT (1 2)", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

TEST_F(Operator_factory_local_files, failures) {
  const Point p(1, 2);
  EXPECT_THROW(Factory::SaveJSONToTextFileDbg(nullptr, p, nullptr), std::invalid_argument);
  EXPECT_THROW(Factory::SaveToWKTFileDbg(nullptr, p), std::invalid_argument);
  EXPECT_THROW(Factory::SaveShapeToBinaryFileDbg(nullptr, p), std::invalid_argument);
  EXPECT_THROW(Factory::LoadGeometryFromJSONFileDbg(nullptr), std::invalid_argument);
  EXPECT_THROW(Factory::LoadGeometryFromWKTFileDbg(nullptr), std::invalid_argument);
  EXPECT_THROW(Factory::LoadShapeFromBinaryFileDbg(nullptr), std::invalid_argument);

  // Text files that cannot be written or read are "io error"; binary files
  // fail with reason 12 both ways.
  const auto expect_io_error = [](auto load) {
    // ADD_FAILURE is reached when load returns normally. An exception of another type leaves the
    // lambda and fails the test through gtest.
    try {
      load();
      ADD_FAILURE();
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ("io error", e.what());
    }
  };
  expect_io_error([&] { Factory::SaveJSONToTextFileDbg(missing().c_str(), p, nullptr); });
  expect_io_error([&] { Factory::SaveToWKTFileDbg(missing().c_str(), p); });
  expect_io_error([&] { Factory::LoadGeometryFromWKTFileDbg(missing().c_str()); });
  expect_io_error([&] { Factory::LoadGeometryFromJSONFileDbg(missing().c_str()); });
  // The unary plus turns both captureless lambdas into plain function pointers of one type, which
  // the braced list needs to deduce its element type.
  for (const auto& call : {+[](const std::string& f) { Factory::SaveShapeToBinaryFileDbg(f.c_str(), Point(1, 2)); },
                           +[](const std::string& f) { Factory::LoadShapeFromBinaryFileDbg(f.c_str()); }}) {
    try {
      call(missing());
      ADD_FAILURE();
    } catch (const Geometry_exception& e) {
      EXPECT_EQ(Geometry_exception::io_error, e.reason);
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
