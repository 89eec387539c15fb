/*
 * Turns a workspace definition into its XML element and back, and decides who may take or use the
 * sync lock. write_ emits the child elements in one fixed order, and read_ walks the same order
 * with the reader, so the two must change together. The lock is the pair of path and device id:
 * lock_for_sync sets it, can_sync tests it, and both travel through the XML, the copies and the
 * comparison like the version numbers.
 */
#include "geodatabase/schema/workspace_definition.h"

#include <utility>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/definition_xml.h"
#include "geodatabase/schema/xml/xml_reader.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

constexpr char workspace_name[] = "Workspace";

// An empty-element tag, with one attribute when a name is given.
void write_empty_tag_(Xml_writer& writer, const char* name, const char* attribute = nullptr,
                      const char* value = nullptr) {
  writer.begin_start_element(name);
  if (attribute != nullptr) writer.add_attribute(attribute, value);
  writer.end_empty_element();
}

}  // namespace

Workspace_definition::Workspace_definition() : Item_definition(workspace_name) {}

Workspace_definition::Workspace_definition(const Workspace_definition& other)
    : Item_definition(workspace_name),
      major_version_(other.major_version_),
      minor_version_(other.minor_version_),
      bugfix_version_(other.bugfix_version_),
      user_(other.user_),
      realm_(other.realm_),
      path_(other.path_),
      device_id_(other.device_id_) {}

Workspace_definition::Workspace_definition(Workspace_definition&& other) noexcept
    : Item_definition(workspace_name),
      major_version_(other.major_version_),
      minor_version_(other.minor_version_),
      bugfix_version_(other.bugfix_version_),
      user_(std::move(other.user_)),
      realm_(std::move(other.realm_)),
      path_(std::move(other.path_)),
      device_id_(std::move(other.device_id_)) {}

Workspace_definition& Workspace_definition::operator=(const Workspace_definition& other) {
  if (this == &other) return *this;
  major_version_ = other.major_version_;
  minor_version_ = other.minor_version_;
  bugfix_version_ = other.bugfix_version_;
  user_ = other.user_;
  realm_ = other.realm_;
  path_ = other.path_;
  device_id_ = other.device_id_;
  return *this;
}

Workspace_definition& Workspace_definition::operator=(Workspace_definition&& other) noexcept {
  // Moving a string or vector onto itself may leave it in an unspecified state, so this check
  // protects the user, realm and lock.
  if (this == &other) return *this;
  major_version_ = other.major_version_;
  minor_version_ = other.minor_version_;
  bugfix_version_ = other.bugfix_version_;
  user_ = std::move(other.user_);
  realm_ = std::move(other.realm_);
  path_ = std::move(other.path_);
  device_id_ = std::move(other.device_id_);
  return *this;
}

void Workspace_definition::get_version(std::int32_t& major, std::int32_t& minor, std::int32_t& bugfix) const {
  major = major_version_;
  minor = minor_version_;
  bugfix = bugfix_version_;
}

void Workspace_definition::lock_for_sync(const std::string& path, std::vector<unsigned char> device_id, bool force) {
  // Either half alone counts as a lock. With path "a.db" and no device id, can_sync refuses
  // everyone, that path included, and only force replaces the lock.
  if (!force && (!path_.empty() || !device_id_.empty())) throw geodatabase_error(sync_lock_error);
  // The path is copied first because the copy may fail for want of memory; the old lock is then
  // still whole. Moving the device id afterwards does not allocate. Forcing an empty path and an
  // empty id clears the lock.
  path_ = path;
  device_id_ = std::move(device_id);
}

bool Workspace_definition::can_sync(const std::string& path, const std::vector<unsigned char>& device_id) const {
  // The id must be non-empty here, so a matching path alone never grants access.
  if (path_ == path && !device_id_.empty() && device_id_ == device_id) return true;
  return path_.empty() && device_id_.empty();
}

bool Workspace_definition::operator==(const Workspace_definition& other) const {
  if (this == &other) return true;
  return major_version_ == other.major_version_ && minor_version_ == other.minor_version_ &&
         bugfix_version_ == other.bugfix_version_ && realm_ == other.realm_ && user_ == other.user_ &&
         path_ == other.path_ && device_id_ == other.device_id_;
}

void Workspace_definition::get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2,
                                                       std::string& info1, std::string& info2, std::string& text1,
                                                       std::string& text2, int& properties) const {
  set_plain_catalog_dataset_fields(path, subtype1, subtype2, info1, info2, text1, text2, properties, 0);
}

void Workspace_definition::write_(Xml_writer& writer, bool top_level) const {
  writer.begin_start_element(Xml_types::WORKSPACE);
  // The xsi prefix is used even when top_level is false; an enclosing element must then have
  // declared it.
  writer.add_attribute(Xml_types::XSITYPE, Xml_types::WORKSPACE_FULLNAME);
  // Namespace declarations are attributes, so they must be added before end_start_element closes
  // the tag.
  if (top_level) add_namespaces(writer);
  writer.end_start_element();
  // The eight elements from here to Domains hold fixed content. read_ ignores what they contain
  // but demands each by name and in this order.
  write_element(writer, "CatalogPath", "\\");
  write_empty_element(writer, "Name");
  write_element(writer, "ChildrenExpanded", false);
  write_element(writer, "WorkspaceType", "kaldoLocalDatabaseWorkspace");
  write_empty_tag_(writer, "WorkspaceFactoryProgID");
  write_empty_tag_(writer, "ConnectionString");
  write_empty_tag_(writer, "ConnectionInfo", Xml_types::XSI_IS_NIL, "true");
  write_empty_tag_(writer, "Domains", Xml_types::XSITYPE, "typens:ArrayOfDomain");
  write_element(writer, "MajorVersion", major_version_);
  write_element(writer, "MinorVersion", minor_version_);
  write_element(writer, "BugfixVersion", bugfix_version_);
  // Realm is written even when empty, whereas User, Path and DeviceID are left out. read_ accepts
  // either form.
  if (realm_.empty()) {
    write_empty_tag_(writer, "Realm");
  } else {
    write_element(writer, "Realm", realm_);
  }
  if (!user_.empty()) write_element(writer, "User", user_);
  if (!path_.empty()) write_element(writer, "Path", path_);
  if (!device_id_.empty()) write_element(writer, "DeviceID", to_string(device_id_));
  writer.add_end_element(Xml_types::WORKSPACE);
}

// Expects the reader on the workspace element and leaves it there on success, ready for move_next.
// An exception part way leaves the members read so far assigned and the reader inside the element.
void Workspace_definition::read_(Xml_reader& reader) {
  if (!reader.is_element_name_equals(Xml_types::WORKSPACE) &&
      !reader.is_element_name_equals(Xml_types::WORKSPACE_FULLNAME)) {
    throw geodatabase_error(invalid_xml);
  }
  if (!reader.move_to_inner()) throw geodatabase_error(invalid_xml);
  for (const char* skipped : {"CatalogPath", "Name", "ChildrenExpanded", "WorkspaceType", "WorkspaceFactoryProgID",
                              "ConnectionString", "ConnectionInfo", "Domains"}) {
    // Throws when the name differs or no sibling follows, so a missing or misplaced element is
    // refused although its content is unused.
    reader.skip_element(skipped, true);
  }
  major_version_ = reader.read_int32("MajorVersion", true);
  minor_version_ = reader.read_int32("MinorVersion", true);
  // No advance here, because this may be the last child and advancing would then throw; the
  // move_next below reports the end as false instead.
  bugfix_version_ = reader.read_int32("BugfixVersion", false);
  // The optional elements follow in their order, each taken only where it
  // stands; anything else ends the reading.
  bool more = reader.move_next();
  // Moves on only after a match, so an absent element costs nothing: with Realm and then Path, the
  // User step leaves Path standing for the next call. With Path before User, Path is taken and
  // User is never reached. An absent or empty element leaves its target unchanged.
  const auto take = [&](const char* name, std::string& into) {
    if (!more || !reader.is_element_name_equals(name)) return;
    if (reader.has_content()) into = reader.get_content_as_string();
    more = reader.move_next();
  };
  take("Realm", realm_);
  take("User", user_);
  take("Path", path_);
  std::string device;
  take("DeviceID", device);
  // The id is stored as text and converted only when present, so device_id_ is not touched without
  // it.
  if (!device.empty()) device_id_ = blob_from_string(device);
  reader.move_out_of_inner();
}

std::string make_editor_tracking_name(const Workspace_definition& definition) {
  // The user is tested first, so a realm without a user is ignored and the name is still
  // "Kaldo_Anonymous".
  if (definition.get_user().empty()) return "Kaldo_Anonymous";
  if (definition.get_realm().empty()) return definition.get_user();
  return definition.get_user() + "@" + definition.get_realm();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
