// The catalog operations on attribute domains: listing, testing, describing
// (one shared open object per name, through the database's domain cache
// under item type 3), creating, updating and deleting range and coded value
// domains. Static functions over the database's shared pointer; they run on
// the database's thread and open no transaction of their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/coded_value_domain.h"
#include "geodatabase/schema/range_domain.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

namespace Details {

/// Operations on domains of either kind.
class Domain_schema {
 public:
  /// Range_domain_schema::create or Coded_value_domain_schema::create by the
  /// domain's kind; any other kind throws 77.
  static std::shared_ptr<Domain> create(std::shared_ptr<Database>& db, const Domain& domain, Create_option option);
  /// The open domain of that name, of either kind: the cached one while
  /// someone holds it, else read from the catalog (35 when absent).
  static std::shared_ptr<Domain> describe(std::shared_ptr<Database>& db, const std::string& name);
  /// Stores a changed domain under its original name. A new name is carried
  /// into every field and subtype of the tables that use the domain (each
  /// table is stored again), and an open object of the previous name is
  /// given the new definition.
  static void update(std::shared_ptr<Database>& db, const Domain& domain);
  /// Removes the domain: its relationships, its name from every field and
  /// subtype of the tables that use it (each table stored again), its
  /// catalog item (35 when absent) and its cache entry. Holders of the open
  /// object keep a detached copy.
  static void delete_item(std::shared_ptr<Database>& db, const std::string& name);
};

/// Operations on range domains (item type 4).
class Range_domain_schema {
 public:
  static std::vector<std::string> list(std::shared_ptr<Database>& db);
  static bool exists(std::shared_ptr<Database>& db, const std::string& name);
  /// The open range domain of that name; a live domain of another kind
  /// cached under the name is not taken (and stays cached).
  static std::shared_ptr<Range_domain> describe(std::shared_ptr<Database>& db, const std::string& name);
  /// Stores the domain and returns it opened. An existing name: option 0
  /// leaves it to the catalog to refuse; option 2 returns the stored domain
  /// when equal and throws 79 otherwise; option 1 replaces it and returns
  /// the existing open object with the new definition.
  static std::shared_ptr<Range_domain> create(std::shared_ptr<Database>& db, const Range_domain& domain,
                                              Create_option option);
};

/// Operations on coded value domains (item type 5), as for range domains.
class Coded_value_domain_schema {
 public:
  static std::vector<std::string> list(std::shared_ptr<Database>& db);
  static bool exists(std::shared_ptr<Database>& db, const std::string& name);
  static std::shared_ptr<Coded_value_domain> describe(std::shared_ptr<Database>& db, const std::string& name);
  static std::shared_ptr<Coded_value_domain> create(std::shared_ptr<Database>& db, const Coded_value_domain& domain,
                                                    Create_option option);
};

}  // namespace Details
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
