/*
 * Checks that a tile cache reads the same through Tile_cache_stream_provider whether it lies in a
 * folder or in a single package file. Fixture paths are built under PELLTIDE_TILE_CACHES, and
 * sub-providers made with append_path narrow the lookups to one inner folder. The remaining tests
 * cover packages refused at construction and providers that outlive the one they came from.
 */
#include "map_renderer/tiles/cache/tile_cache_stream_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "tests/support/expect_exception.h"
#include "tile_cache_fixtures.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

std::string fixture_(const std::string& name) { return std::string(PELLTIDE_TILE_CACHES) + "/" + name; }

std::string tile_cache_stream_provider_text_(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Tile_cache_stream_provider, folder_and_package_read_alike) {
  // Both roots must meet the same expectations; only the checks that depend on is_package()
  // differ.
  for (const char* root : {"folder", "cache.tpk"}) {
    SCOPED_TRACE(root);
    const Tile_cache_stream_provider provider(fixture_(root));
    EXPECT_EQ(provider.is_package(), std::string(root) == "cache.tpk");
    std::vector<unsigned char> conf;
    // A failed ASSERT leaves the whole test body, so a failure in the folder pass also skips the
    // package pass.
    ASSERT_TRUE(provider.read_file(conf, "conf.xml"));
    EXPECT_NE(tile_cache_stream_provider_text_(conf).find("<PacketSize>128</PacketSize>"), std::string::npos);
    EXPECT_TRUE(provider.file_exists("conf.cdi"));
    EXPECT_FALSE(provider.file_exists("conf.missing"));
    EXPECT_EQ(provider.open_file("conf.missing"), nullptr);
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(provider.read_file(bytes, "conf.missing"));

    // Bundles are read through a provider of the "_alllayers" folder.
    std::unique_ptr<Tile_cache_stream_provider> bundles = provider.append_path("_alllayers");
    EXPECT_EQ(bundles->is_package(), provider.is_package());
    std::vector<unsigned char> bundle;
    ASSERT_TRUE(bundles->read_file(bundle, "L07/R0100C0000.bundle"));
    EXPECT_EQ(bundle.size(), 171u);
    EXPECT_FALSE(bundles->file_exists("conf.xml"));
    // Names are confined to the cache.
    EXPECT_FALSE(bundles->file_exists("../conf.xml"));
    // L07/.. leads back to _alllayers and the next .. to the cache root, where conf.xml was read
    // above, so null here means refusal, not absence.
    EXPECT_EQ(bundles->open_file("L07/../../conf.xml"), nullptr);
    EXPECT_FALSE(bundles->read_file(bytes, "..\\conf.xml"));

    // Only a package carries a service description and a thumbnail.
    const bool package = provider.is_package();
    EXPECT_EQ(provider.read_service_description(bytes), package);
    if (package) {
      EXPECT_EQ(tile_cache_stream_provider_text_(bytes), "{\"name\":\"basemap\"}");
    }
    // Asked through the sub-provider, so the thumbnail must be found whatever inner folder was
    // appended.
    EXPECT_EQ(bundles->read_thumbnail(bytes), package);
    if (package) {
      // bytes still held the service description, so an exact match also needs the read to replace
      // the buffer, not append to it.
      EXPECT_EQ(tile_cache_stream_provider_text_(bytes), "\x89PNG thumbnail");
    }
  }
}

TEST(Tile_cache_stream_provider, packages_refused) {
  struct Case {
    const char* path;
    const char* message;
  } const cases[] = {
      {"comment.tpk", "Failed to open file. May not be a valid tile package."},
      {"deflated.tpk", "Failed to open file. May not be a valid tile package."},
      {"missing.TPK", "Failed to open file. May not be a valid tile package."},
      {"toplevel.tpk", "File is not a valid tile package"},
  };
  // missing.TPK expects the package message, so an upper-case extension must select a package too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Test_support::message_of<std::shared_ptr<Common::Exception>>(
                  [&] { Tile_cache_stream_provider provider(fixture_(c.path)); }),
              c.message);
  }
  // The four characters ".tpk" alone name a folder.
  const Tile_cache_stream_provider folder(".tpk");
  // Construction must not throw here; the folder provider just finds no files.
  EXPECT_FALSE(folder.is_package());
  EXPECT_FALSE(folder.file_exists("conf.xml"));
}

TEST(Tile_cache_stream_provider, copies_share_the_archive) {
  std::unique_ptr<Tile_cache_stream_provider> bundles;
  // Declared outside the block so that it and bundles are used after provider is destroyed.
  Tile_cache_stream_provider copy;
  {
    const Tile_cache_stream_provider provider(fixture_("cache.tpk"));
    bundles = provider.append_path("_alllayers");
    copy = provider;
  }
  // The appended name is joined to the folder inside the package, while root_path() stays the
  // package's own path.
  EXPECT_EQ(bundles->inner_folder(), "cache/layers/_alllayers");
  EXPECT_TRUE(bundles->file_exists("L08/R0000C0000.bundlx"));
  EXPECT_TRUE(copy.file_exists("conf.xml"));
  EXPECT_EQ(copy.root_path(), fixture_("cache.tpk"));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
