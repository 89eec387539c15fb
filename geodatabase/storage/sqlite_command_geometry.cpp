// Sqlite_command's geometry columns and spatial filter: the table's spatial
// reference record, VQ shape blobs written and read on its grid, projection
// to the output spatial reference, the index parameters of the SQL and the
// exact post-filter of next().
#include <sqlite3.h>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/spatial_relations.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_command.h"
#include "geometry/formats/vq/operator_export_to_vq_shape.h"
#include "geometry/formats/vq/operator_import_from_vq_shape.h"
#include "geometry/model/geometry.h"
#include "geometry/model/map_geometry.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

std::shared_ptr<Geometry::Geometry> project_(const std::shared_ptr<Geometry::Geometry>& geometry,
                                             const std::shared_ptr<Geometry::Spatial_reference>& from,
                                             const std::shared_ptr<Geometry::Spatial_reference>& to) {
  const auto transformation = Geometry::Projection_transformation::create(from, to, Geometry::Envelope_2D());
  return Geometry::Operator_project::local()->execute(geometry, transformation, nullptr);
}

// The predicate operator of relations 2 to 9.
std::shared_ptr<Geometry::Operator_simple_relation> simple_relation_(Spatial_operator relation) {
  switch (relation) {
    case Spatial_operator::equals: return Geometry::Operator_equals::local();
    case Spatial_operator::disjoint: return Geometry::Operator_disjoint::local();
    case Spatial_operator::intersects: return Geometry::Operator_intersects::local();
    case Spatial_operator::touches: return Geometry::Operator_touches::local();
    case Spatial_operator::crosses: return Geometry::Operator_crosses::local();
    case Spatial_operator::within: return Geometry::Operator_within::local();
    case Spatial_operator::contains: return Geometry::Operator_contains::local();
    case Spatial_operator::overlaps: return Geometry::Operator_overlaps::local();
    default: return nullptr;
  }
}

}  // namespace

void Sqlite_command::set_spatial_relation(Spatial_operator relation, boost::optional<std::string> pattern) {
  spatial_relation_ = relation;
  relation_pattern_ = std::move(pattern);
}

void Sqlite_command::set_search_geometry(std::shared_ptr<Geometry::Geometry> geometry,
                                         std::shared_ptr<Geometry::Spatial_reference> spatial_reference) {
  if (geometry && spatial_reference) {
    search_geometry_ = project_(geometry, spatial_reference, table_spatial_reference_);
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
  const int size = sqlite3_column_bytes(statement_, column);
  const void* blob = sqlite3_column_blob(statement_, column);
  if (size <= 0 || blob == nullptr) return nullptr;
  if (!shape_reader_) shape_reader_ = Geometry::Operator_import_from_vq_shape::local();
  // The reader only reads the bytes; the buffer borrows SQLite's blob.
  Geometry::Byte_buffer buffer(size, static_cast<char*>(const_cast<void*>(blob)));
  return shape_reader_->execute(precision_(), buffer, nullptr);
}

std::shared_ptr<Geometry::Geometry> Sqlite_command::get_as_geometry(int column) {
  auto geometry = column == geometry_column_ && current_row_geometry_ ? current_row_geometry_
                                                                      : get_as_geometry_internal_(column);
  if (geometry && output_spatial_reference_ && table_spatial_reference_ &&
      !table_spatial_reference_->equals(*output_spatial_reference_)) {
    geometry = project_(geometry, table_spatial_reference_, output_spatial_reference_);
  }
  return geometry;
}

Geometry::Envelope Sqlite_command::bind_geometry(int index, const std::shared_ptr<Geometry::Geometry>& geometry) {
  const auto simple = Geometry::Operator_simplify::local()->execute(
      geometry, spatial_ref_ ? spatial_ref_->get_spatial_ref() : nullptr, false, nullptr);
  const int srid = spatial_ref_ ? spatial_ref_->get_srid() : 0;
  Geometry::Envelope stored;
  const auto shape = Geometry::Operator_export_to_vq_shape::local()->execute(
      simple.get(), srid, precision_(), default_z_ ? &*default_z_ : nullptr, &stored, nullptr);
  check_bind_(sqlite3_bind_blob64(statement_, index, shape->data(), static_cast<sqlite3_uint64>(shape->size()),
                                  SQLITE_TRANSIENT));
  return stored;
}

Geometry::Envelope Sqlite_command::bind_map_geometry(int index, const Geometry::Map_geometry& map_geometry) {
  if (!map_geometry.spatial_reference) return bind_geometry(index, map_geometry.geometry);
  return bind_geometry(index, project_(map_geometry.geometry, map_geometry.spatial_reference, table_spatial_reference_));
}

bool Sqlite_command::passes_post_filter_() {
  for (;;) {
    if (!spatial_relation_) return true;
    const Spatial_operator relation = *spatial_relation_;
    const int code = static_cast<int>(relation);
    if (code < 1 || code > 10) return true;
    if (relation == Spatial_operator::envelope_intersects && !spatial_index_.empty()) return true;
    // Only windows (no geometry): their boxes are the test; neither (a
    // window the caller binds later): nothing to test yet.
    if (!search_geometry_ && search_envelopes_.empty()) return true;
    if (geometry_column_ < 0) throw geodatabase_error(search_geometry_without_geometry);
    current_row_geometry_ = get_as_geometry_internal_(geometry_column_);
    // A row without a shape meets no relation.
    bool keep = false;
    if (current_row_geometry_ && !search_geometry_) {
      Geometry::Envelope_2D row;
      current_row_geometry_->query_loose_envelope(row);
      for (const Geometry::Envelope& window : search_envelopes_) {
        Geometry::Envelope_2D box;
        window.query_envelope(box);
        const double tolerance = box.calculate_tolerance_from_envelope();
        box.inflate(tolerance, tolerance);
        keep = keep || box.is_intersecting(row);
      }
    } else if (current_row_geometry_) {
      if (relation == Spatial_operator::envelope_intersects) {
        Geometry::Envelope_2D search;
        search_geometry_->query_envelope(search);
        const double tolerance = search.calculate_tolerance_from_envelope();
        search.inflate(tolerance, tolerance);
        Geometry::Envelope_2D row;
        current_row_geometry_->query_loose_envelope(row);
        keep = search.is_intersecting(row);
      } else if (relation == Spatial_operator::relation) {
        keep = Geometry::Operator_relate::local()->execute(*current_row_geometry_, *search_geometry_,
                                                           table_spatial_reference_,
                                                           relation_pattern_ ? *relation_pattern_ : "", nullptr);
      } else {
        keep = simple_relation_(relation)->execute(*current_row_geometry_, *search_geometry_, table_spatial_reference_,
                                                   nullptr);
      }
    }
    if (keep) return true;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_DONE) {
      row_state_ = done_;
      current_row_geometry_.reset();
      return false;
    }
    if (rc != SQLITE_ROW) throw_step_error_(rc);
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
