#include "geodatabase/storage/sql_function.h"

#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

Sql_function::Sql_function(std::shared_ptr<Database>& database, const std::string& function_name,
                           int argument_count)
    : command_(database->create_database_command_()) {
  std::string sql = "select " + function_name + " (";
  for (int i = 0; i < argument_count; ++i) sql += i == 0 ? "?" : ",?";
  command_->set_sql(sql + ")");
  command_->prepare(Database_command::other, nullptr);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
