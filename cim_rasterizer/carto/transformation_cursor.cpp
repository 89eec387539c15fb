/*
 * Gives both cursor bases a transformation of their own before a derived constructor runs, so
 * derived cursors can write through the pointer at once.
 */
#include "cim_rasterizer/carto/transformation_cursor.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

Transformation_cursor::Transformation_cursor() : transformation_(std::make_shared<Geometry::Transformation_2D>()) {}

std::shared_ptr<Geometry::Transformation_2D> Transformation_cursor::next(Geometry::Point_2D&) { return nullptr; }

Text_transformation_cursor::Text_transformation_cursor()
    : transformation_(std::make_shared<Geometry::Transformation_2D>()) {}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
