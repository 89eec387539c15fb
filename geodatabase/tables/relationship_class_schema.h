// Details::Relationship_class_schema: the schema operations of relationship
// classes: list, exists, describe, open (one shared object per name through
// the database's Cache<Relationship_class>), create with the catalog item,
// its item links and, for many-to-many and attributed classes, the
// relationship table; update (alters that table, follows a rename), delete
// and close. Used on the thread of the database.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geodatabase/ddl/table_alteration.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/tables/relationship_class.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

namespace Details {

/// Orders fields by their original names, byte for byte.
struct Field_sort {
  bool operator()(const Field_definition* a, const Field_definition* b) const {
    return a->get_original_name_() < b->get_original_name_();
  }
};

/// The fields (or indexes) as a set of pointers into the vector, which must
/// outlive it; an element equal to one already in is left out.
std::set<const Field_definition*, Field_sort> make_set(const std::vector<Field_definition>& fields);
std::set<const Index_definition*, Index_sort> make_set(const std::vector<Index_definition>& indexes);

/// The key field a relationship uses by default for the table: its
/// global-id field when it has one, else its object-id field. An open
/// table's definition is used when there is one.
std::string get_primary_key(std::shared_ptr<Database>& db, const std::string& table);

class Relationship_class_schema {
 public:
  /// The names of the catalog's relationship classes, in row order.
  static std::vector<std::string> list(std::shared_ptr<Database>& db);
  static bool exists(std::shared_ptr<Database>& db, const std::string& name);
  /// The stored definition; 35 with the name when there is none.
  static Relationship_class_definition describe(std::shared_ptr<Database>& db, const std::string& name);
  /// The open class of that name while someone holds it open, else a new
  /// one, described afresh and cached. Failures as describe and the
  /// constructor.
  static std::shared_ptr<Relationship_class> open(std::shared_ptr<Database>& db, const std::string& name);
  /// Creates the class in one transaction (a savepoint inside the
  /// caller's): its relationship table when it needs one (change-tracked
  /// when the class or either table is), the catalog item and its links
  /// from both tables, then, after the commit, the root-folder link. Fills
  /// in empty primary keys (see get_primary_key). 79 when the origin table
  /// already has a class to the same destination table; with option 1 or 2
  /// an existing name goes to option_exist.
  static std::shared_ptr<Relationship_class> create(std::shared_ptr<Database>& db,
                                                    Relationship_class_definition& definition, Create_option option);
  /// Applies the changed definition stored under its original name: the
  /// relationship table is renamed, altered in place when fields were only
  /// added (and indexes changed) or rewritten when fields were dropped or
  /// renamed or change tracking switched; the catalog item follows, and so
  /// does an open class. No transaction of its own. 35 when not stored.
  static void update(std::shared_ptr<Database>& db, Relationship_class_definition& definition);
  /// Closes an open class of the name as deleted, drops its relationship
  /// table and deletes its catalog item; an attachment relationship's open
  /// origin table then has attachments disabled and no manager. No
  /// transaction of its own. 35 when absent (an open class stays open).
  static void delete_item(std::shared_ptr<Database>& db, const std::string& name);
  /// Closes the class (a null pointer does nothing).
  static void close(const std::shared_ptr<Relationship_class>& relationship_class);
  /// For an existing name: option 2 gives the open class when its
  /// definition equals the given one, option 1 replaces it (its
  /// relationships are lost); otherwise 79.
  static std::shared_ptr<Relationship_class> option_exist(std::shared_ptr<Database>& db,
                                                          Relationship_class_definition& definition,
                                                          Create_option option);
};

}  // namespace Details
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
