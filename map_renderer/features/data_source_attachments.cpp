// A data source's attachments: its attachment table opened on first use,
// and the service's attachment descriptions (as placeholders) and bytes
// imported without counting as local edits. No notification.
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/json_parser.h"
#include "common/json_value.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "map_renderer/features/data_source.h"
#include "map_renderer/features/feature_cache_errors.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

using Attachments_source_ = Feature_cache::Data_source;

// Leaves the opened table in attachment_table, so later calls return at once. It reads the table's
// description, so the source's own table must be set beforehand; both import entry points check
// that first.
void Attachments_source_::check_attachment_table_() {
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::check_attachment_table_()";
  if (attachment_table) return;
  if (!table->describe().get_attachments_enabled()) {
    throw_feature_cache_error("Attachments are not enabled for this data source.", where);
  }
  attachment_table = database->open<Geodatabase::Table>(table->get_attachment_table_name());
}

// Returns the cursor already moved onto the row, so callers use it directly and must not advance
// it first. It goes through query, which gives database errors the same conversion as other reads.
Geodatabase::Cursor Attachments_source_::find_attachment_parent_(long long row_id) {
  static const char where[] =
      "Geodatabase::Cursor Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::find_attachment_parent_(long "
      "long int)";
  Geodatabase::Query_filter filter;
  filter.set_where_clause(Feature_cache::quote_identifier(object_id_field) + " == " + std::to_string(row_id));
  Geodatabase::Cursor parent = query(filter);
  if (!parent.next()) throw_feature_cache_error("Row not found.", where);
  return parent;
}

// Checks everything that needs no writing, namely the table, the parent row and the opening brace,
// before the import unit starts. The parser may stand on the object's start or just before it, so
// the method serves a fresh parser as well as one already inside a larger document.
void Attachments_source_::import_attachment_infos(Common::JSON_parser& parser, long long row_id) {
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::import_attachment_infos(Common::JSON_parser&, "
      "long long int)";
  using Token = Common::JSON_iterator;
  if (!table) throw_feature_cache_error("Cannot add attachments to an uninitialized data source.", where);
  check_attachment_table_();
  Geodatabase::Cursor parent = find_attachment_parent_(row_id);
  // The second test advances the parser, and runs only if the current token isn't already the
  // opening brace.
  if (parser.current_token() != Token::start_object && parser.next_token() != Token::start_object) {
    throw_feature_cache_error("Invalid JSON.", where);
  }
  run_as_one_import_([&] { import_attachment_entries_(parser, parent); });
}

// Expects the parser on the object's opening brace and reads its members up to the first token
// that isn't a field name. It writes as it reads, so an error may come after some placeholders
// were added; it therefore relies on run_as_one_import_ to roll them back.
void Attachments_source_::import_attachment_entries_(Common::JSON_parser& parser, Geodatabase::Cursor& parent) {
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::import_attachment_entries_(Common::JSON_parser&, "
      "Geodatabase::Cursor&)";
  using Token = Common::JSON_iterator;
  while (parser.next_token() == Token::field_name) {
    if (!Geodatabase::iequals(parser.current_string(), "attachmentInfos")) {
      // Steps onto the member's value and then past anything nested in it, so an "attachmentInfos"
      // deeper inside another member isn't taken for this one.
      parser.next_token();
      parser.skip_children();
      continue;
    }
    if (parser.next_token() != Token::start_array) throw_feature_cache_error("Invalid JSON.", where);
    // Created only once the array is known to be there, and covers all additions from it. Its
    // scope ends with this member, also when an exception is thrown.
    Change_tracking_disabler disabler(attachment_table);
    bool any = false;
    // Stops at the first token that isn't an object's start, which may be the array's end or a
    // stray value; the check after the loop tells them apart.
    while (parser.next_token() == Token::start_object) {
      const std::shared_ptr<Common::JSON_object> entry = parser.current_JSON_object();
      const int size = entry->get_int32("size");
      // A size no file can have would reach the attachment's stored length.
      if (size < 0) throw_feature_cache_error("Invalid JSON.", where);
      // Only id, name, content type and size are recorded. The bytes arrive later through
      // import_attachment_data, which finds the attachment by this id.
      Geodatabase::Attachment attachment = Geodatabase::Attachment::create_placeholder(
          entry->get_int64("id"), entry->get_string("name"), entry->get_string("contentType"), size);
      parent.add_attachment(attachment);
      any = true;
    }
    if (!any) parent.mark_no_attachments();
    // For an array such as [5] the row has already been marked as having none; this error makes
    // the surrounding unit undo that mark.
    if (parser.current_token() != Token::end_array) throw_feature_cache_error("Invalid JSON.", where);
  }
}

// Opens the file in binary mode so that the parser sees its bytes unaltered, then hands over to
// the parser overload. The fresh parser has no current token yet, so that overload advances to the
// opening brace.
void Attachments_source_::import_attachment_infos(const std::string& path, long long row_id) {
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::import_attachment_infos(const std::string&, long "
      "long int)";
  auto file = std::make_shared<std::ifstream>(path, std::ios::in | std::ios::binary);
  if (!file->is_open()) throw_feature_cache_error("Unable to open JSON file.", where);
  const std::shared_ptr<std::istream> stream = file;
  Common::JSON_parser parser(stream);
  import_attachment_infos(parser, row_id);
}

// Searches the row's own attachments, so an id belonging to another row ends in "Attachment not
// found.". The placeholder has to exist already; this method never adds one.
void Attachments_source_::import_attachment_data(long long row_id, long long attachment_id,
                                                 std::vector<unsigned char>&& data) {
  static const char where[] =
      "void Kaldo_pelltide::Map_renderer::Feature_cache::Data_source::import_attachment_data(long long int, long long "
      "int, std::vector<unsigned char>&&)";
  if (!table) throw_feature_cache_error("Cannot add attachment data to an uninitialized data source.", where);
  check_attachment_table_();
  Geodatabase::Cursor parent = find_attachment_parent_(row_id);
  std::vector<Geodatabase::Attachment> attachments = parent.get_attachments();
  for (Geodatabase::Attachment& attachment : attachments) {
    if (attachment.get_id() != attachment_id) continue;
    Change_tracking_disabler disabler(attachment_table);
    // The bytes are moved, not copied, and the return below ends the loop, so they are handed over
    // at most once. If no id matches, the caller's vector is left as it was.
    attachment.set_data(std::move(data));
    // set_data changes the local attachment object; this call passes it on to the parent row,
    // while the disabler is still alive.
    parent.update_attachment(attachment);
    return;
  }
  throw_feature_cache_error("Attachment not found.", where);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
