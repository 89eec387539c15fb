/*
 * Checks that a Workspace_definition is written as exact XML, that what it reads back matches,
 * that its sync lock admits only the right path and device, and what a copy takes over.
 * document_of runs write_ on a fresh writer. read_document loads text into a reader and calls
 * read_ on a default-built definition, so a value not found in the text shows up as that default.
 * Expected failures are compared by number through error_code_of. The writing and reading tests
 * share the same leading elements, so a change to them shows in both directions.
 */
#include "geodatabase/schema/workspace_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/geodatabase/geodatabase_test_support.h"
#include "tests/geodatabase/schema/xml/xml_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::document_of;
using Geodatabase_test::error_code_of;
using Geodatabase_test::is_well_formed;
using Geodatabase_test::read_document;

// Stops just before the version elements: each test appends versions, any optional elements and
// the closing tag. It must begin with the 12 characters "<DEWorkspace", because a test below cuts
// them off by count.
const std::string head =
    "<DEWorkspace xsi:type=\"typens:DEWorkspace\"><CatalogPath>\\</CatalogPath><Name></Name>"
    "<ChildrenExpanded>false</ChildrenExpanded><WorkspaceType>kaldoLocalDatabaseWorkspace</WorkspaceType>"
    "<WorkspaceFactoryProgID /><ConnectionString /><ConnectionInfo xsi:nil=\"true\" />"
    "<Domains xsi:type=\"typens:ArrayOfDomain\" />";

TEST(Workspace_definition, documents_byte_for_byte_and_back) {
  Workspace_definition workspace;
  EXPECT_EQ(workspace.get_name(), "Workspace");
  // With nothing set, an empty Realm is still written as an element, while User, Path and DeviceID
  // are left out altogether.
  EXPECT_EQ(document_of(workspace, false),
            head +
                "<MajorVersion>3</MajorVersion><MinorVersion>0</MinorVersion><BugfixVersion>0</BugfixVersion>"
                "<Realm /></DEWorkspace>");
  const std::string top = document_of(workspace, true);
  EXPECT_TRUE(is_well_formed(top.data(), top.size()));

  workspace.set_user("ana");
  workspace.set_realm("field & co");
  // Each device byte becomes two uppercase hex digits, so {0x0A, 0x1B} is expected as 0A1B,
  // keeping the leading zero.
  workspace.lock_for_sync("/data/a.geodatabase", {0x0A, 0x1B}, false);
  const std::string text = document_of(workspace, false);
  EXPECT_NE(text.find("<Realm>field &amp; co</Realm><User>ana</User><Path>/data/a.geodatabase</Path>"
                      "<DeviceID>0A1B</DeviceID></DEWorkspace>"),
            std::string::npos)
      << text;
  // Reading the text back undoes both the hex and the &amp; escape. Equality is checked first,
  // then two values by hand, so the test does not rest on operator== alone.
  const auto back = read_document<Workspace_definition>(text);
  EXPECT_EQ(back, workspace);
  EXPECT_EQ(back.get_device_id(), (std::vector<unsigned char>{0x0A, 0x1B}));
  EXPECT_EQ(back.get_realm(), "field & co");
}

TEST(Workspace_definition, reading_optional_elements_and_faults) {
  const std::string versions =
      "<MajorVersion>3</MajorVersion><MinorVersion>1</MinorVersion>"
      "<BugfixVersion>2</BugfixVersion>";
  // Ends after the versions: nothing else is read.
  auto bare = read_document<Workspace_definition>(head + versions + "</DEWorkspace>");
  std::int32_t major = 0, minor = 0, bugfix = 0;
  bare.get_version(major, minor, bugfix);
  // Folds the three numbers into one check: 3 * 100 + 1 * 10 + 2 = 312. Digits cannot be confused
  // as long as minor and bugfix stay below 10.
  EXPECT_EQ(major * 100 + minor * 10 + bugfix, 312);
  EXPECT_TRUE(bare.get_user().empty() && bare.get_realm().empty() && bare.get_path().empty());
  EXPECT_TRUE(bare.get_device_id().empty());
  // A user without a realm, under the prefixed root name; what follows out
  // of order is left unread.
  auto prefixed = head + versions + "<User>bo</User><Realm>r</Realm></DEWorkspace>";
  // 12 is the length of "<DEWorkspace" and 14 that of "</DEWorkspace>". Both tags must change
  // together, or the end tag would no longer match its start.
  prefixed.replace(0, 12, "<typens:DEWorkspace");
  prefixed.replace(prefixed.size() - 14, 14, "</typens:DEWorkspace>");
  const auto user_only = read_document<Workspace_definition>(prefixed);
  EXPECT_EQ(user_only.get_user(), "bo");
  // The written order is Realm, User, Path, DeviceID, so a Realm that follows User comes too late
  // to be picked up.
  EXPECT_TRUE(user_only.get_realm().empty());

  // Code 28 covers a wrong or incomplete structure. The odd device id sits in a sound structure
  // but has three hex digits, which do not make whole bytes, and so gives 92 instead.
  const struct {
    const char* what;
    std::string text;
    int code;
  } faults[] = {
      {"another root", "<DEHistory><CatalogPath/></DEHistory>", 28},
      {"an empty root", "<DEWorkspace></DEWorkspace>", 28},
      {"no bugfix version", head + "<MajorVersion>3</MajorVersion><MinorVersion>1</MinorVersion></DEWorkspace>", 28},
      {"misordered",
       head + "<MinorVersion>1</MinorVersion><MajorVersion>3</MajorVersion>"
              "<BugfixVersion>2</BugfixVersion></DEWorkspace>",
       28},
      {"an odd device id", head + versions + "<DeviceID>0A1</DeviceID></DEWorkspace>", 92},
  };
  for (const auto& c : faults) {
    EXPECT_EQ(error_code_of([&] { read_document<Workspace_definition>(c.text); }), c.code) << c.what;
  }
}

TEST(Workspace_definition, sync_lock) {
  const std::vector<unsigned char> device{0x0A, 0x1B};
  Workspace_definition unlocked;
  // Without a lock, an empty path or an empty device id is no obstacle either.
  EXPECT_TRUE(unlocked.can_sync("/any/path", {}));
  EXPECT_TRUE(unlocked.can_sync("", device));

  Workspace_definition locked;
  // The cases below change one part at a time: the path is compared with case, and the device id
  // in full, so the shorter {0x0A} does not pass for {0x0A, 0x1B}.
  locked.lock_for_sync("/data/A.geodatabase", device, false);
  const struct {
    const char* path;
    std::vector<unsigned char> device;
    bool expected;
  } cases[] = {
      {"/data/A.geodatabase", device, true},  {"/data/B.geodatabase", device, false},
      {"/data/a.geodatabase", device, false}, {"/data/A.geodatabase", {0x0A, 0x1C}, false},
      {"/data/A.geodatabase", {0x0A}, false}, {"/data/A.geodatabase", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(locked.can_sync(c.path, c.device), c.expected) << c.path;

  // With false as the last argument a second lock is refused, and the first one must survive the
  // failure unchanged. With true it replaces path and device.
  EXPECT_EQ(error_code_of([&] { locked.lock_for_sync("/other", {1}, false); }), 99);
  EXPECT_EQ(locked.get_path(), "/data/A.geodatabase");
  locked.lock_for_sync("/other", {1}, true);
  EXPECT_TRUE(locked.can_sync("/other", {1}));

  // A lock without a device id can never be passed.
  Workspace_definition pathless;
  pathless.lock_for_sync("/p", {}, false);
  EXPECT_FALSE(pathless.can_sync("/p", {}));
}

TEST(Workspace_definition, copies_keep_their_own_name_and_dataset_id) {
  Workspace_definition source;
  source.set_dataset_id_(7);
  source.set_name("Other");
  source.set_user("u");
  const auto back = read_document<Workspace_definition>(
      head +
      "<MajorVersion>3</MajorVersion><MinorVersion>1</MinorVersion><BugfixVersion>2</BugfixVersion>"
      "</DEWorkspace>");
  // The user is carried over, but the name falls back to "Workspace" instead of "Other", and the
  // dataset id to -1 instead of 7.
  Workspace_definition copy(source);
  EXPECT_EQ(copy.get_name(), "Workspace");
  EXPECT_EQ(copy.get_dataset_id(), -1);
  EXPECT_EQ(copy.get_user(), "u");

  Workspace_definition target;
  target.set_dataset_id_(3);
  // Assignment takes the version 3.1.2 from back, yet the target keeps the dataset id 3 it had
  // before.
  target = back;
  std::int32_t major = 0, minor = 0, bugfix = 0;
  target.get_version(major, minor, bugfix);
  EXPECT_EQ(major * 100 + minor * 10 + bugfix, 312);
  EXPECT_EQ(target.get_dataset_id(), 3);
  EXPECT_NE(target, source);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
