#include "geodatabase/catalog/domain_schema.h"

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Details {

namespace {

Cache<Domain>& domain_cache_(std::shared_ptr<Database>& db) { return get_cache<Domain, Item_type::domain>(*db); }

Catalog_item_reference domain_schema_reference_(Item_type type, const std::string& name) {
  return {type, quote_only_if_required(name)};
}

// The open domain of kind D (its item type `type`): the cached object when it
// is alive and of that kind, else read from the catalog and cached under the
// name unless the name is already cached.
template <class D>
std::shared_ptr<D> describe_kind_(std::shared_ptr<Database>& db, const std::string& name, Item_type type) {
  if (auto cached = domain_cache_(db).get(name).lock()) {
    if (cached->get_item_type() == type) return std::static_pointer_cast<D>(cached);
  }
  const Item_record record = db->get_catalog_dataset_()->get_item_definition(domain_schema_reference_(type, name));
  auto domain = std::make_shared<D>();
  record.get_item_definition(*domain);
  domain_cache_(db).add(name, domain);
  return domain;
}

// What creating takes when the name is in use (option 1 or 2).
template <class D>
std::shared_ptr<D> option_exist_domain(std::shared_ptr<Database>& db, const D& domain, Create_option option,
                                       Item_type type) {
  std::shared_ptr<D> existing = describe_kind_<D>(db, domain.get_name(), type);
  if (option == Create_option::use_existing) {
    if (*existing == domain) return existing;
    throw geodatabase_error(item_exists);
  }
  if (option != Create_option::replace_existing) throw geodatabase_error(item_exists);
  Domain_schema::delete_item(db, domain.get_name());
  db->get_catalog_dataset_()->create_item(domain_schema_reference_(type, domain.get_name()), domain, nullptr);
  // The holders of the existing object see the new definition, and it stays
  // the one open object of the name.
  existing->assign_(domain);
  domain_cache_(db).add(domain.get_name(), existing);
  return existing;
}

template <class D>
std::shared_ptr<D> create_kind_(std::shared_ptr<Database>& db, const D& domain, Create_option option, Item_type type) {
  const Catalog_item_reference reference = domain_schema_reference_(type, domain.get_name());
  if ((option == Create_option::replace_existing || option == Create_option::use_existing) &&
      db->get_catalog_dataset_()->item_exists(reference)) {
    return option_exist_domain(db, domain, option, type);
  }
  db->get_catalog_dataset_()->create_item(reference, domain, nullptr);
  return describe_kind_<D>(db, domain.get_name(), type);
}

// Gives every field and subtype of the table whose domain is `domain`
// (exactly) the new name, or none without one; whether any field changed.
bool replace_domain_(Table_definition& table, const std::string& domain, const std::string* new_name) {
  std::vector<std::int32_t> subtypes;
  if (table.get_subtypes_enabled()) {
    for (const auto& subtype : table.get_subtypes()) subtypes.push_back(subtype.first);
  }
  bool any = false;
  for (Field_definition field : table.get_fields()) {
    bool changed = false;
    if (field.get_domain() == domain) {
      if (new_name != nullptr) {
        field.set_domain(*new_name);
      } else {
        field.remove_domain();
      }
      changed = true;
    }
    for (std::int32_t code : subtypes) {
      if (field.get_domain_for_subtype(code) != domain) continue;
      if (new_name != nullptr) {
        field.set_domain_for_subtype(code, *new_name);
      } else {
        field.remove_domain_from_subtype(code);
      }
      changed = true;
    }
    if (changed) table.alter_field(field);
    any = any || changed;
  }
  return any;
}

}  // namespace

std::shared_ptr<Domain> Domain_schema::create(std::shared_ptr<Database>& db, const Domain& domain,
                                              Create_option option) {
  switch (domain.get_item_type()) {
    case Item_type::range_domain:
      return Range_domain_schema::create(db, static_cast<const Range_domain&>(domain), option);
    case Item_type::coded_value_domain:
      return Coded_value_domain_schema::create(db, static_cast<const Coded_value_domain&>(domain), option);
    default:
      throw geodatabase_error(internal_error);
  }
}

std::shared_ptr<Domain> Domain_schema::describe(std::shared_ptr<Database>& db, const std::string& name) {
  if (auto cached = domain_cache_(db).get(name).lock()) return cached;
  const Item_record record = db->get_catalog_dataset_()->get_item_definition(domain_schema_reference_(Item_type::domain, name));
  std::shared_ptr<Domain> domain;
  if (record.get_Item_Type() == Item_type::range_domain) {
    domain = std::make_shared<Range_domain>();
  } else {
    domain = std::make_shared<Coded_value_domain>();
  }
  record.get_item_definition(*domain);
  domain_cache_(db).add(name, domain);
  return domain;
}

void Domain_schema::update(std::shared_ptr<Database>& db, const Domain& domain) {
  // Copied: the domain may be the cached object whose name the steps below
  // look up.
  const std::string previous = domain.get_original_name_();
  const std::string name = domain.get_name();
  Catalog_dataset& catalog = *db->get_catalog_dataset_();
  catalog.update_item(domain_schema_reference_(Item_type::domain, previous), domain, nullptr);
  if (name != previous) {
    for (const auto& related : catalog.get_related_items_destinations(domain_schema_reference_(Item_type::domain, name))) {
      if (related.item.type != Item_type::table) continue;
      Table_definition table = db->describe<Table>(related.item.name);
      if (replace_domain_(table, previous, &name)) db->update<Table_definition>(table);
    }
  }
  if (auto open = domain_cache_(db).get(previous).lock()) open->assign_(domain);
}

void Domain_schema::delete_item(std::shared_ptr<Database>& db, const std::string& name) {
  Catalog_dataset& catalog = *db->get_catalog_dataset_();
  const Catalog_item_reference reference = domain_schema_reference_(Item_type::domain, name);
  for (const auto& related : catalog.get_related_items_origins(reference)) {
    catalog.delete_relationship_between_items(reference, related.item);
  }
  for (const auto& related : catalog.get_related_items_destinations(reference)) {
    if (related.item.type != Item_type::table) {
      catalog.delete_relationship_between_items(related.item, reference);
      continue;
    }
    // Storing the table drops its link to the domain with the last use.
    Table_definition table = db->describe<Table>(related.item.name);
    replace_domain_(table, name, nullptr);
    db->update<Table_definition>(table);
  }
  catalog.delete_item(reference);
  domain_cache_(db).remove(name);
}

std::vector<std::string> Range_domain_schema::list(std::shared_ptr<Database>& db) {
  return db->get_catalog_dataset_()->list(Item_type::range_domain);
}

bool Range_domain_schema::exists(std::shared_ptr<Database>& db, const std::string& name) {
  return db->get_catalog_dataset_()->item_exists(domain_schema_reference_(Item_type::range_domain, name));
}

std::shared_ptr<Range_domain> Range_domain_schema::describe(std::shared_ptr<Database>& db, const std::string& name) {
  return describe_kind_<Range_domain>(db, name, Item_type::range_domain);
}

std::shared_ptr<Range_domain> Range_domain_schema::create(std::shared_ptr<Database>& db, const Range_domain& domain,
                                                          Create_option option) {
  return create_kind_(db, domain, option, Item_type::range_domain);
}

std::vector<std::string> Coded_value_domain_schema::list(std::shared_ptr<Database>& db) {
  return db->get_catalog_dataset_()->list(Item_type::coded_value_domain);
}

bool Coded_value_domain_schema::exists(std::shared_ptr<Database>& db, const std::string& name) {
  return db->get_catalog_dataset_()->item_exists(domain_schema_reference_(Item_type::coded_value_domain, name));
}

std::shared_ptr<Coded_value_domain> Coded_value_domain_schema::describe(std::shared_ptr<Database>& db,
                                                                        const std::string& name) {
  return describe_kind_<Coded_value_domain>(db, name, Item_type::coded_value_domain);
}

std::shared_ptr<Coded_value_domain> Coded_value_domain_schema::create(std::shared_ptr<Database>& db,
                                                                      const Coded_value_domain& domain,
                                                                      Create_option option) {
  return create_kind_(db, domain, option, Item_type::coded_value_domain);
}

}  // namespace Details
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
