#include "geodatabase/schema/field_rules.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/field_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

void validate_field_update(const Field_definition& existing, const Field_definition& changed) {
  if (existing.get_type() != changed.get_type()) throw geodatabase_error(cannot_alter_field_type);
  if (existing.get_type() == Value_type::text && existing.get_width() != changed.get_width()) {
    throw geodatabase_error(cannot_alter_field_width);
  }
  if (existing.get_nullable() && !changed.get_nullable()) throw geodatabase_error(cannot_make_not_nullable);
  if (!existing.get_editable() && changed.get_editable()) throw geodatabase_error(cannot_make_editable);
  if (!existing.get_deletable() && changed.get_deletable()) throw geodatabase_error(cannot_make_deletable);
  if (existing.get_type() == Value_type::geometry &&
      (existing.get_shape_type() != changed.get_shape_type() ||
       existing.get_spatial_reference_code() != changed.get_spatial_reference_code() ||
       existing.get_geometry_storage() != changed.get_geometry_storage() ||
       existing.get_has_m() != changed.get_has_m() || existing.get_has_z() != changed.get_has_z())) {
    throw geodatabase_error(cannot_change_geometry);
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
