# Floors of geometry/, lowest first: a file may include headers of its own floor
# and of the floors listed before it, never of a floor listed after it.
#   core               plain points, envelopes, transformations, vertex
#                      descriptions, the geometry exception, and the exact
#                      arithmetic (MP_value on Dynamic_array) behind Point_2D
#   storage            attribute streams, block arrays, integer-handle containers
#   model              the geometry classes, segments, cursors, the boundary
#   index              quad tree, intervals, envelope intersector, rasters, the
#                      accelerators and their building, Internal_utils (working
#                      tolerances and the index builders over multipaths)
#   topology           edit shape, cracking and clustering, topo graph, overlay
#   operators          the operator base and the planar operator families
#   spatial_reference  spatial references, units, transformations,
#                      Projection_utils, Geodetic_utils and the project operator
#                      (project/): they run each other, so they share a floor
#   operators/geodetic the geodetic operators: densify/, buffer/, measure/ and
#                      the densifier and geodetic line they share
#   formats            the geometry formats and their operators
#   factory            the operator factory, which makes every operator
set(PELLTIDE_LAYERS_geometry
  core
  storage
  model
  index
  topology
  operators
  spatial_reference
  operators/geodetic
  formats
  factory)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
# Each stands where the public classes call each other both ways, so no move
# can cut them. A hook registered at run time would hide the same edge, and a
# static library drops an object file that only registers itself: each of
# these would then fail at run time instead of at the link.
set(PELLTIDE_LAYER_EXCEPTIONS_geometry
  # Every attribute stream's insert_attributes takes a Point and reads its
  # attribute values; the stream header only declares Point.
  "storage/typed_attribute_stream.cpp -> model/point.h"
  # A multipath keeps its accelerators and is asked to build them
  # (build_*_accelerator_, estimate_memory_size); the holder's header names
  # the index classes without including them, the building is done in index.
  "model/multi_path_impl_measures.cpp -> index/geometry_accelerators.h"
  "model/multi_vertex_geometry_impl.cpp -> index/geometry_accelerators.h"
  # The working tolerance reads the spatial reference's xy tolerance through
  # the abstract Spatial_reference (a virtual call, no link to its floor).
  "index/internal_utils.cpp -> spatial_reference/spatial_reference.h"
  # Operator::local() looks its operator up in the process-wide factory,
  # which makes every operator.
  "operators/operator.cpp -> factory/operator_factory_local.h"
)
