# Floors of geodatabase/, lowest first: a file may include headers of its own
# floor and of the floors listed before it, never of a floor listed after it.
#   core     errors, SQL names and literals, value types, row values and the
#            abstract command every row value reads through; the geometry
#            work of shape columns (projection, shape blobs, relations)
#   sql      the spatial SQL extension: SQL functions and virtual tables
#            registered on every connection, the blob readers and the UTF-16
#            SQL text support they share (their sources call SQLite
#            through sqlite3ext.h, never sqlite3.h; headers see only sqlite3.h)
#   storage  the SQLite connection, transactions, commands, the database's
#            declaration and its members over the connection, and the
#            per-thread cache (the only place that includes sqlite3.h)
#   schema   field, table and item definitions, the item and relationship
#            kinds, the spatial reference record, the catalog of a database,
#            and the catalog XML reader, writer and shared values (xml/)
#   ddl      the SQL that makes, indexes, alters, renames and drops tables,
#            reads their columns and indexes back, keeps their edit views and
#            change-tracking triggers, and asks their history what changed
#   catalog  the system tables and the catalog of a geodatabase: its
#            creation, opening and upgrade, items and their relationships
#   tables   open tables and feature classes: finding, describing and
#            opening them, cursors' queries, inserts and updates; the
#            database's members that bind or ask its catalog and tables
#            (making, opening and deleting files, the replica, the editor)
#   sync     the sync bookkeeping of a replica and the local replica
#            (the database's members that read and store its state), row
#            copying, delta databases for upload, their acknowledgement and
#            server delta databases applied to the replica
#   network  the network dataset: its definition and catalog document, its
#            index files, record codecs and index queries
set(PELLTIDE_LAYERS_geodatabase
  core
  sql
  storage
  schema
  ddl
  catalog
  tables
  sync
  network)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_geodatabase
  # Renaming or deleting a domain rewrites the stored definitions of the
  # tables that use it through the table schema.
  "catalog/domain_schema.cpp -> tables/table.h"
  # A command and the cursor over it describe their result columns as field
  # definitions; a command reads the grid of its table's spatial reference
  # record, which registers custom spatial references through the database's
  # commands.
  "storage/sqlite_command.cpp -> schema/field_definition.h"
  "storage/binding.cpp -> schema/field_definition.h"
  "storage/sqlite_command_geometry.cpp -> schema/spatial_ref.h"
)
