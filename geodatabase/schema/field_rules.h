// The rule by which an existing field may change in place: what a schema
// update can apply to a stored column and what it cannot. Stateless: any
// thread.
#pragma once

namespace Kaldo_pelltide {
namespace Geodatabase {

class Field_definition;

/// Returns when `changed` may replace `existing`; else throws, the first
/// failing test deciding: 44 the type differs; 45 both are text and the
/// widths differ; 46 a nullable field becomes not nullable; 47 a not-editable
/// field becomes editable; 48 a not-deletable field becomes deletable; 49 a
/// geometry field's shape type, spatial reference code, storage, has-m or
/// has-z differs. Names, aliases, domains and defaults may change.
void validate_field_update(const Field_definition& existing, const Field_definition& changed);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
