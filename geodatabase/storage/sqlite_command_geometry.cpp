// Sqlite_command's geometry columns and spatial filter: the table's spatial
// reference record, the shape blobs bound and read, the index parameters of
// the SQL and the stepping of next()'s exact post-filter. The geometry work
// itself (projection, encoding, decoding, relations) is core/shape_geometry.h.
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/shape_geometry.h"
#include "geodatabase/core/spatial_relations.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/sql/blob_formats.h"
#include "geodatabase/sql/coord_ref.h"
#include "geodatabase/storage/sqlite_command.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/model/map_geometry.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

void Sqlite_command::set_spatial_relation(Spatial_operator relation, boost::optional<std::string> pattern) {
  spatial_relation_ = relation;
  relation_pattern_ = std::move(pattern);
}

void Sqlite_command::set_search_geometry(std::shared_ptr<Geometry::Geometry> geometry,
                                         std::shared_ptr<Geometry::Spatial_reference> spatial_reference) {
  if (geometry && spatial_reference) {
    search_geometry_ = project_search_shape(geometry, spatial_reference, table_spatial_reference_);
  } else {
    search_geometry_ = std::move(geometry);
  }
  if (search_geometry_ && statement_ != nullptr && !spatial_index_.empty()) bind_index_parameters_(false);
}

void Sqlite_command::set_search_envelopes(std::vector<Geometry::Envelope> envelopes) {
  search_envelopes_ = std::move(envelopes);
}

void Sqlite_command::set_spatial_ref(std::shared_ptr<Spatial_ref> spatial_ref) {
  if (!spatial_ref) return;
  spatial_ref_ = std::move(spatial_ref);
  if (spatial_ref_->get_srid() == 0) spatial_ref_->check_custom_srid(database_);
  table_spatial_reference_ = spatial_ref_->get_spatial_ref();
}

void Sqlite_command::set_output_spatial_reference(std::shared_ptr<Geometry::Spatial_reference> spatial_reference) {
  output_spatial_reference_ = std::move(spatial_reference);
}

std::shared_ptr<Geometry::Spatial_reference> Sqlite_command::get_output_spatial_reference() {
  return output_spatial_reference_ ? output_spatial_reference_ : table_spatial_reference_;
}

const Geometry::Spatial_reference_precision_descriptor& Sqlite_command::precision_() {
  if (!precision_descriptor_) {
    // Without a record the blob is written and read on the default grid.
    precision_descriptor_ =
        spatial_ref_ ? spatial_ref_->get_precision() : Geometry::Spatial_reference_precision_descriptor();
  }
  return *precision_descriptor_;
}

void Sqlite_command::bind_index_parameters_(bool in_prepare) {
  if (!is_spatial_indexable(spatial_relation_, relation_pattern_)) return;
  const auto bind_box = [this](const Geometry::Envelope_2D& box, const std::string& suffix) {
    const auto index = [&](const char* name) {
      return sqlite3_bind_parameter_index(statement_, (name + suffix).c_str());
    };
    bind(index(":xmin"), box.xmin);
    bind(index(":xmax"), box.xmax);
    bind(index(":ymin"), box.ymin);
    bind(index(":ymax"), box.ymax);
  };
  // Several windows are numbered parameters, bound once when prepared.
  if (search_geometry_ && search_envelopes_.empty()) {
    Geometry::Envelope_2D box;
    search_geometry_->query_envelope(box);
    bind_box(box, "");
    return;
  }
  if (!in_prepare) return;
  for (std::size_t k = 0; k < search_envelopes_.size(); ++k) {
    Geometry::Envelope_2D box;
    search_envelopes_[k].query_envelope(box);
    bind_box(box, std::to_string(k + 1));
  }
}

std::shared_ptr<Geometry::Geometry> Sqlite_command::get_as_geometry_internal_(int column) {
  sqlite3_stmt* row = row_statement_();
  const int size = sqlite3_column_bytes(row, column);
  try {
    return decode_shape(sqlite3_column_blob(row, column), size, precision_());
  } catch (const std::invalid_argument& e) {
    throw_unreadable_value_(column, e.what());
  }
}

std::shared_ptr<Geometry::Geometry> Sqlite_command::get_as_geometry(int column) {
  auto geometry = column == geometry_column_ && current_row_geometry_ ? current_row_geometry_
                                                                      : get_as_geometry_internal_(column);
  if (geometry && output_spatial_reference_ && table_spatial_reference_ &&
      !table_spatial_reference_->equals(*output_spatial_reference_)) {
    geometry = project_shape(geometry, table_spatial_reference_, output_spatial_reference_);
  }
  return geometry;
}

Geometry::Envelope Sqlite_command::bind_geometry(int index, const std::shared_ptr<Geometry::Geometry>& geometry) {
  Geometry::Envelope stored;
  const auto shape = encode_shape(geometry, spatial_ref_ ? spatial_ref_->get_spatial_ref() : nullptr,
                                  spatial_ref_ ? spatial_ref_->get_srid() : 0, precision_(),
                                  default_z_ ? &*default_z_ : nullptr, &stored);
  check_bind_(sqlite3_bind_blob64(statement_, index, shape->data(), static_cast<sqlite3_uint64>(shape->size()),
                                  SQLITE_TRANSIENT));
  return stored;
}

Geometry::Envelope Sqlite_command::bind_map_geometry(int index, const Geometry::Map_geometry& map_geometry) {
  if (!map_geometry.spatial_reference) return bind_geometry(index, map_geometry.geometry);
  return bind_geometry(index,
                       project_shape(map_geometry.geometry, map_geometry.spatial_reference, table_spatial_reference_));
}

bool Sqlite_command::passes_post_filter_() {
  for (;;) {
    if (!spatial_relation_) return true;
    const Spatial_operator relation = *spatial_relation_;
    const int code = static_cast<int>(relation);
    if (code < 1 || code > 10) return true;
    // Neither a geometry nor windows (a window the caller binds later):
    // nothing to test yet.
    if (!search_geometry_ && search_envelopes_.empty()) return true;
    // The index's boxes are 32-bit floats rounded outwards, so they only
    // name candidates: a row whose envelope lies just outside the window
    // is among them. Its envelope is tested exactly when the statement
    // reads the shape; one that reads none keeps the index's answer.
    if (relation == Spatial_operator::envelope_intersects && !spatial_index_.empty() && geometry_column_ < 0) {
      return true;
    }
    if (geometry_column_ < 0) throw geodatabase_error(search_geometry_without_geometry);
    if (relation == Spatial_operator::envelope_intersects || !search_geometry_) {
      // The envelope the blob stores (the one the index box was made
      // from), without building the geometry; a blob it cannot read is
      // decoded below, which reports where it is damaged.
      // (A row by id whose shape is null needs no SQLite to tell.)
      const auto* blob =
          on_row_by_id_() && is_null(geometry_column_)
              ? nullptr
              : static_cast<const unsigned char*>(sqlite3_column_blob(row_statement_(), geometry_column_));
      if (blob == nullptr && shape_inside_window_column_ >= 0 && relation == Spatial_operator::envelope_intersects) {
        return true;
      }
      const int size = sqlite3_column_bytes(row_statement_(), geometry_column_);
      const auto& grid = precision_();
      SgCoordRef coordref;
      coordref.false_x = grid.get_false_x();
      coordref.false_y = grid.get_false_y();
      coordref.xy_units = grid.get_xy_units();
      db_envelope stored;
      if (blob == nullptr || db_geometry_blob_get_extent(blob, size, &coordref, &stored) == SES_SUCCESS) {
        const bool keep = blob != nullptr && !db_envelope_is_empty(stored) &&
                          envelope_meets_spatial_filter(
                              Geometry::Envelope_2D(stored.xmin, stored.ymin, stored.xmax, stored.ymax),
                              search_geometry_.get(), search_envelopes_);
        if (keep) return true;
        if (!step_past_filtered_row_()) return false;
        continue;
      }
    }
    current_row_geometry_ = get_as_geometry_internal_(geometry_column_);
    // A row without a shape meets no relation.
    const bool keep =
        current_row_geometry_ && meets_spatial_filter(*current_row_geometry_, search_geometry_.get(), search_envelopes_,
                                                      relation, relation_pattern_, table_spatial_reference_);
    if (keep) return true;
    if (!step_past_filtered_row_()) return false;
  }
}

bool Sqlite_command::step_past_filtered_row_() {
  if (rows_by_id_) return step_by_id_();
  current_row_geometry_.reset();
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_DONE) {
    row_state_ = done_;
    return false;
  }
  if (rc != SQLITE_ROW) throw_step_error_(rc);
  return true;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
