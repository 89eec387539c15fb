#include "projection/transformations/mth_vectors.h"

#include "projection/objects/constants.h"
#include "projection/objects/geogtran.h"
#include "projection/transformations/nadcon_grid.h"

// NADCON (9613) and HARN (109613): latitude and longitude shifts
// interpolated in a grid pair named by the "Dataset_" parameter. The two
// differ only in the order in which they search the data home's "nadcon"
// and "harn" directories; heights are not touched. A grid pair that failed
// to load makes every conversion of its transformation fail (count 0).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

pe_mth_nh_t* nadcon_grid_of_(pe_geogtran_t* gt) {
  return static_cast<pe_mth_nh_t*>(pe_constants_data(pe_geogtran_constants(gt)));
}

int grid_fwd_(pe_geogtran_t* gt, const double*, const double*, const double*, int n, double* coord, double*) {
  pe_mth_nh_t* grid = nadcon_grid_of_(gt);
  return grid != nullptr ? pe_mth_nh_fwd(grid, n, coord) : 0;
}

int grid_inv_(pe_geogtran_t* gt, const double*, const double*, const double*, int n, double* coord, double*) {
  pe_mth_nh_t* grid = nadcon_grid_of_(gt);
  return grid != nullptr ? pe_mth_nh_inv(grid, n, coord) : 0;
}

int load_(pe_constants_t* constants, const char* dataset, const char* directories, int load,
          const pe_gcs_extent_t* extent) {
  if (constants == nullptr) return -1;
  pe_mth_nh_t* grid = pe_mth_nh_open(dataset, directories);
  if (grid == nullptr) return -1;
  return pe_mth_nh_load_constants(constants, grid, load, extent);
}

// The methods differ only in the order of their directories.
int pe_mth_nadcon_constants(pe_constants_t* constants, const char* dataset, int load, const pe_gcs_extent_t* extent) {
  return load_(constants, dataset, "nadcon,harn", load, extent);
}
int pe_mth_harn_constants(pe_constants_t* constants, const char* dataset, int load, const pe_gcs_extent_t* extent) {
  return load_(constants, dataset, "harn,nadcon", load, extent);
}

}  // namespace

extern "C" {

const pe_mth_vector_t pe_mth_nadcon_vector = {9613,
                                              "EPSG",
                                              "8.2.6",
                                              "NADCON",
                                              grid_fwd_,
                                              grid_inv_,
                                              pe_mth_nadcon_constants,
                                              pe_mth_nh_unload_constants,
                                              pe_mth_dataset_parms,
                                              pe_mth_dataset_valid,
                                              pe_mth_nadcon_usable};

const pe_mth_vector_t pe_mth_harn_vector = {109613,
                                            "KALDO",
                                            "10.2.1",
                                            "HARN",
                                            grid_fwd_,
                                            grid_inv_,
                                            pe_mth_harn_constants,
                                            pe_mth_nh_unload_constants,
                                            pe_mth_dataset_parms,
                                            pe_mth_dataset_valid,
                                            pe_mth_harn_usable};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
