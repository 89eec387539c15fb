// Sql_function: one prepared statement "select <name> (?,…)" that calls an SQL
// function of the connection; callers bind the arguments through its command
// and execute it. Owns its command; used on the thread of its database.
#pragma once

#include <memory>
#include <string>

#include "geodatabase/core/database_command.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;

class Sql_function {
 public:
  /// Prepares the call with `argument_count` parameters; a function the
  /// connection does not know, or a closed database, throws the translated
  /// SQLite code.
  Sql_function(std::shared_ptr<Database>& database, const std::string& function_name, int argument_count);

  Database_command& get_command() { return *command_; }
  Database_command* operator->() { return command_.get(); }

 private:
  std::unique_ptr<Database_command> command_;  // set once by the constructor
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
