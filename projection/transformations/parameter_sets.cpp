/*
 * Builds and checks the parameter arrays of transformation methods from fixed tables of parameter
 * codes. Each parms routine hands its table to make_, which fills slots of the caller's array, and
 * the matching valid routine walks the same table through check_, so creation and checking cannot
 * disagree about a set. The usable routines answer a separate question, whether a method can run
 * here, and the grid ones do so by looking for files. Nothing is kept between calls; all state is
 * in the array passed in.
 */
#include "projection/core/parameter_codes.h"
#include "projection/errors/errors.h"
#include "projection/objects/parameter.h"
#include "projection/support/datahome.h"
#include "projection/transformations/mth_vectors.h"
#include "projection/transformations/vtm_vectors.h"

// The parameter routines shared by the methods: each method takes one
// fixed set of parameters, made with their table defaults and required
// when a transformation is made. The grid rows
// are usable when their grid files are found under the data home.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Parameter codes in slot order.
constexpr int kTranslations_[] = {Parm::X_Axis_Translation.code, Parm::Y_Axis_Translation.code,
                                  Parm::Z_Axis_Translation.code};
// The first three codes repeat the translation set, so a complete array of this set also passes
// the translation check.
constexpr int kSimilarity_[] = {Parm::X_Axis_Translation.code, Parm::Y_Axis_Translation.code,
                                Parm::Z_Axis_Translation.code, Parm::X_Axis_Rotation.code,
                                Parm::Y_Axis_Rotation.code,    Parm::Z_Axis_Rotation.code,
                                Parm::Scale_Difference.code};
constexpr int kRotation_origin_[] = {Parm::X_Axis_Translation.code,
                                     Parm::Y_Axis_Translation.code,
                                     Parm::Z_Axis_Translation.code,
                                     Parm::X_Axis_Rotation.code,
                                     Parm::Y_Axis_Rotation.code,
                                     Parm::Z_Axis_Rotation.code,
                                     Parm::Scale_Difference.code,
                                     Parm::X_Coordinate_of_Rotation_Origin.code,
                                     Parm::Y_Coordinate_of_Rotation_Origin.code,
                                     Parm::Z_Coordinate_of_Rotation_Origin.code};
constexpr int kOffsets_[] = {Parm::Longitude_Offset.code, Parm::Latitude_Offset.code};
constexpr int kDataset_[] = {Parm::Dataset.code};
constexpr int kInterpolated_dataset_[] = {Parm::Interpolation_Type.code, Parm::Dataset.code};
constexpr int kVertical_offset_[] = {Parm::Vertical_Offset.code};
// Five codes: the offset, the point of evaluation as longitude then latitude, and the two
// inclinations.
constexpr int kOffset_and_slope_[] = {Parm::Vertical_Offset.code, Parm::Longitude_Of_Evaluation.code,
                                      Parm::Latitude_Of_Evaluation.code, Parm::Inclination_North.code,
                                      Parm::Inclination_East.code};

// N is deduced from the table, so adding a code to a table changes both creation and checking with
// no count to update. The slots written should be empty beforehand, because an old pointer is
// overwritten without being freed.
template <size_t N>
int make_(pe_parameter_t** parameters, const int (&codes)[N]) {
  int made = 0;
  for (int code : codes) {
    pe_parameter_t* p = pe_parmlist_parameter_from_code(code, nullptr);
    // A code that yields no parameter leaves its slot untouched and is not counted, so a result
    // below N tells the caller the set is incomplete: 6 instead of 7 for the similarity set, for
    // example.
    if (p == nullptr) continue;
    // The slot comes from the code, not from the position in the table, so the array must be large
    // enough for the highest index of the set.
    parameters[pe_parmlist_index_from_code(code)] = p;
    ++made;
  }
  return made;
}

// Every empty slot of the set is reported (347, the parameter's name);
// 1 when none is.
template <size_t N>
int check_(pe_parameter_t* const* parameters, const char* name, pe_err_t* err, const int (&codes)[N]) {
  int complete = 1;
  for (int code : codes) {
    // Only presence is tested: values are not looked at, and filled slots outside the set go
    // unnoticed. Unused slots must therefore be null, not uninitialised.
    if (parameters[pe_parmlist_index_from_code(code)] != nullptr) continue;
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 347, name != nullptr ? name : "", 's',
               pe_parmlist_from_code(code)->name);
    // The loop goes on after a gap, so a translation set lacking Y and Z gives two reports in one
    // call and returns 0.
    complete = 0;
  }
  return complete;
}

// Both shift files of a NADCON or HARN grid, longitudes first, in the
// directory with that name matching mode.
bool shift_pair_(const char* directory, const char* grid, int mode) {
  // Both files must be in the same directory; one found in each of two directories does not make a
  // pair.
  return pe_datahome_find(nullptr, directory, nullptr, grid, "los", mode) != 0 &&
         pe_datahome_find(nullptr, directory, nullptr, grid, "las", mode) != 0;
}

// The grid name of slot 15, or false when there is none.
bool grid_name_(pe_parameter_t* const* parameters, char* grid) {
  // The slot number is fixed here while make_ takes it from the code, so the index of the Dataset
  // code has to stay 15.
  pe_parameter_name(parameters[15], grid);
  return grid[0] != '\0';
}

}  // namespace

int pe_mth_translation_parms(pe_parameter_t** parameters) { return make_(parameters, kTranslations_); }
int pe_mth_translation_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return check_(parameters, name, err, kTranslations_);
}
int pe_mth_similarity_parms(pe_parameter_t** parameters) { return make_(parameters, kSimilarity_); }
int pe_mth_similarity_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return check_(parameters, name, err, kSimilarity_);
}
int pe_mth_rotation_origin_parms(pe_parameter_t** parameters) { return make_(parameters, kRotation_origin_); }
int pe_mth_rotation_origin_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return check_(parameters, name, err, kRotation_origin_);
}
int pe_mth_offset_parms(pe_parameter_t** parameters) { return make_(parameters, kOffsets_); }
int pe_mth_offset_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return check_(parameters, name, err, kOffsets_);
}
int pe_mth_dataset_parms(pe_parameter_t** parameters) { return make_(parameters, kDataset_); }
int pe_mth_dataset_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return check_(parameters, name, err, kDataset_);
}

// Methods that are pure formulas need no file, so the parameters are not examined.
int pe_mth_equation_usable(pe_parameter_t* const*) { return 1; }

// NADCON's own directory matches names in any case, HARN's only exactly;
// each method looks in its own directory first.
int pe_mth_nadcon_usable(pe_parameter_t* const* parameters) {
  char grid[PE_NAME_LEN];
  if (!grid_name_(parameters, grid)) return 0;
  // The || binds tighter than the ?:, so 1 results when either directory holds a full pair.
  return shift_pair_("nadcon", grid, 1) || shift_pair_("harn", grid, 0) ? 1 : 0;
}
int pe_mth_harn_usable(pe_parameter_t* const* parameters) {
  char grid[PE_NAME_LEN];
  if (!grid_name_(parameters, grid)) return 0;
  return shift_pair_("harn", grid, 0) || shift_pair_("nadcon", grid, 1) ? 1 : 0;
}
int pe_mth_ntv2_usable(pe_parameter_t* const* parameters) {
  char grid[PE_NAME_LEN];
  if (!grid_name_(parameters, grid)) return 0;
  // The result of the search is passed on as it is; nonzero means found.
  return pe_datahome_find(nullptr, "ntv2", nullptr, grid, "gsb", 1);
}

int pe_vtm_interpolated_dataset_parms(pe_parameter_t** parameters) { return make_(parameters, kInterpolated_dataset_); }
int pe_vtm_interpolated_dataset_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return check_(parameters, name, err, kInterpolated_dataset_);
}
int pe_vtm_offset_parms(pe_parameter_t** parameters) { return make_(parameters, kVertical_offset_); }
int pe_vtm_offset_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return check_(parameters, name, err, kVertical_offset_);
}
int pe_vtm_offset_and_slope_parms(pe_parameter_t** parameters) { return make_(parameters, kOffset_and_slope_); }
int pe_vtm_offset_and_slope_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return check_(parameters, name, err, kOffset_and_slope_);
}

}  // namespace Projection
}  // namespace Kaldo_pelltide
