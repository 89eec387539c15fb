// Sync_error records of attachment rows completed with the feature they
// belong to (through the local attachment relationship classes), records
// made in bulk for a list of rows, and the edit results a service writes
// into a server delta database (Database::get_data_changes_edit_results).
#pragma once

#include <boost/uuid/uuid.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;
class Relationship_class;
class geodatabase_error;
struct Sync_error;

/// One record per (global id, object id) pair, in pair order.
void add_sync_error(std::vector<Sync_error>& errors, const geodatabase_error& error,
                    const std::vector<std::pair<boost::uuids::uuid, long long>>& rows, const std::string& table_name,
                    const std::string& description, short change_type, bool is_attachment);

/// Completes the parent members of every attachment record that has a local
/// object id and lacks its parent's global id or object id.
void add_parent_ids_for_attachments(std::shared_ptr<Database> database, std::vector<Sync_error>& errors);
/// The parents of the attachment rows through one attachment relationship.
void add_parent_ids_for_attachments(std::shared_ptr<Relationship_class> relationship,
                                    std::vector<Sync_error>& errors, std::vector<long long> attachment_ids);
/// Writes the parent into every attachment record of that object id.
void add_parent_ids_for_attachments(std::vector<Sync_error>& errors, long long attachment_id,
                                    const std::string& parent_table, long long parent_object_id,
                                    const boost::uuids::uuid& parent_global_id);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
