// Workspace_definition: the definition of a geodatabase's one workspace item
// ("Workspace"): its three-part version, the user and realm of the editor
// tracking name, and the sync lock (file path and device id of the
// installation that claimed the file). A plain value used by one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geodatabase/schema/item_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Workspace_definition : public Item_definition {
 public:
  /// Named "Workspace", version 3.0.0, no user, realm or lock.
  Workspace_definition();
  /// A fresh workspace item (name "Workspace", dataset id -1, not change
  /// tracked) with the other's seven members.
  Workspace_definition(const Workspace_definition& other);
  Workspace_definition(Workspace_definition&& other) noexcept;
  /// The seven members only; the name and dataset id stay.
  Workspace_definition& operator=(const Workspace_definition& other);
  Workspace_definition& operator=(Workspace_definition&& other) noexcept;

  Item_type get_item_type() const override { return Item_type::workspace; }
  void write_(Xml_writer& writer, bool top_level) const override;
  void read_(Xml_reader& reader) override;
  /// Empty path, both subtypes -1, empty texts, properties 0.
  void get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                   std::string& info2, std::string& text1, std::string& text2,
                                   int& properties) const override;

  void get_version(std::int32_t& major, std::int32_t& minor, std::int32_t& bugfix) const;
  const std::string& get_user() const { return user_; }
  const std::string& get_realm() const { return realm_; }
  void set_user(std::string user) { user_ = std::move(user); }
  void set_realm(std::string realm) { realm_ = std::move(realm); }
  const std::string& get_path() const { return path_; }
  const std::vector<unsigned char>& get_device_id() const { return device_id_; }

  /// Claims the sync lock for the path and device. Without `force`, a lock
  /// already set (path or device id not empty) throws geodatabase_error 99
  /// and changes nothing.
  void lock_for_sync(const std::string& path, std::vector<unsigned char> device_id, bool force);
  /// True for the locking path (exact bytes) with the same non-empty device
  /// id; otherwise true exactly when no lock is set.
  bool can_sync(const std::string& path, const std::vector<unsigned char>& device_id) const;

  /// Versions, user, realm, path and device id; names and dataset ids take
  /// no part.
  bool operator==(const Workspace_definition& other) const;
  bool operator!=(const Workspace_definition& other) const { return !(*this == other); }

 private:
  std::int32_t major_version_ = 3;
  std::int32_t minor_version_ = 0;
  std::int32_t bugfix_version_ = 0;
  std::string user_;
  std::string realm_;
  std::string path_;                      // the sync lock: empty with an empty
  std::vector<unsigned char> device_id_;  // device id means no lock
};

/// The name editor tracking stamps for the workspace's user and realm:
/// "Kaldo_Anonymous" without a user, the user alone without a realm, else
/// the user, "@" and the realm.
std::string make_editor_tracking_name(const Workspace_definition& definition);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
