#!/bin/bash
# Runs every side-by-side benchmark with repetitions and prints the median
# rows (engine_ns, peer_ns and ratio = engine / peer). Usage:
# bench/peers/run.sh [build dir] [benchmark options...]; REPETITIONS (default 5).
set -euo pipefail
build="${1:-build/release}"
shift || true
for part in platform image_checksum geometry relate overlay distance_hull formats constructive common projection notations azimuthal_conic factory project geodetic_length shape_preserving_length geodatabase change_tracking table_insert catalog_xml spatial_index hal cim_symbol_json cim_line_symbol cim_offset_curve geocoding_store geocoding_dictionary geocoding_definition geocoding_parser geocoding_locator geocoding_composite military_dictionary network_index network_view shortest_path od_search tsp_solver route_solve directions_documents directions_evaluators directions_recognition; do
  "$build/bench/peers/bench_peers_$part" --benchmark_repetitions="${REPETITIONS:-5}" \
    --benchmark_report_aggregates_only=true "$@" | grep -E '_median|^Benchmark'
done
