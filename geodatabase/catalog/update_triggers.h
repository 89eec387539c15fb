// The rebuild of the change-tracking update triggers of every change-tracked
// table of the catalog, which opening a file of an old release runs. It
// needs the tables' stored definitions, which only the catalog gives, so it
// lives on the catalog's floor. Runs on the database's thread, in the
// caller's transaction.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

/// For each table of the catalog (in its order) that has an edit view: drops
/// the view's update trigger and makes it anew from the table's definition
/// (its stored document and the fields the file holds). The first failure
/// stops and passes on.
void update_change_tracking_update_triggers(std::shared_ptr<Database>& database);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
