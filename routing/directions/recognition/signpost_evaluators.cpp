// SIGN_ID, EXIT_NAME, BRANCH and DESTINATION.
#include "routing/directions/recognition/signpost_evaluators.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

// Keeps a share of the cache, so the signpost evaluators can read one set of query results. The
// cache needs its update for the run before get_edge_info is called, since get_signpost_id throws
// without a route.
Signpost_evaluator::Signpost_evaluator(const std::shared_ptr<Signpost_cache>& cache)
    : Evaluator_observer(std::string(Recognition_data::s_signpost_evaluator), Geodatabase::Value_type::none),
      cache_(cache) {}

// Going through unsigned types cuts the id without changing "no sign": -1 becomes all one bits,
// and its low half reads as -1 again. An id of 4294967301 comes out as 5.
void Signpost_evaluator::get_edge_info(int record, int& out) {
  // The low 32 bits, as the style's rules compare ids of 32 bits.
  out = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(cache_->get_signpost_id(record))));
}

Signpost_exit_evaluator::Signpost_exit_evaluator(const std::shared_ptr<Signpost_cache>& cache)
    : Evaluator_observer(std::string(Recognition_data::s_exit_name_evaluator), Geodatabase::Value_type::none),
      cache_(cache) {}

void Signpost_exit_evaluator::get_edge_info(int record, std::string& out) { out = cache_->get_signpost_exit(record); }

Branch_evaluator::Branch_evaluator(const std::shared_ptr<Signpost_cache>& cache)
    : Evaluator_observer(std::string(Recognition_data::s_branch_evaluator), Geodatabase::Value_type::none),
      cache_(cache) {}

void Branch_evaluator::get_edge_info(int record, std::vector<std::string>& out) {
  // Assigned, not appended, unlike the stop lists of Stops_evaluator, so texts of an earlier
  // record never remain.
  out = cache_->get_signpost_branches(record);
}

Destination_evaluator::Destination_evaluator(const std::shared_ptr<Signpost_cache>& cache)
    : Evaluator_observer(std::string(Recognition_data::s_destination_evaluator), Geodatabase::Value_type::none),
      cache_(cache) {}

void Destination_evaluator::get_edge_info(int record, std::vector<std::string>& out) {
  out = cache_->get_signpost_destinations(record);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
