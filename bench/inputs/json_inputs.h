// The JSON document shared by the parser benchmarks and the side-by-side peer
// benchmarks: about 20 MB, an array of features, each with attributes and a
// polygon of two rings of 24 vertices, numbers written as the engine's writer
// writes them. Built once per process; read-only afterwards.
#pragma once

#include <string>

#include "common/string_utils.h"

namespace Kaldo_pelltide {
namespace Bench {

inline const std::string& features_text() {
  static const std::string text = [] {
    using Common::String_utils;
    std::string out = "[";
    unsigned seed = 1;
    auto next_double = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<double>(seed >> 8) / (1 << 24);
    };
    for (int feature = 0; out.size() < 20u * 1000 * 1000; ++feature) {
      if (feature != 0) out += ',';
      out += "{\"attributes\":{\"OBJECTID\":";
      String_utils::append_int32(feature, out);
      out += ",\"NAME\":\"Feature \\u00e9 ";
      String_utils::append_int32(feature, out);
      out += "\",\"AREA\":";
      String_utils::append_double(next_double() * 1e6, out);
      out += ",\"VISIBLE\":true,\"NOTE\":null},\"geometry\":{\"rings\":[";
      for (int ring = 0; ring < 2; ++ring) {
        out += ring == 0 ? "[" : ",[";
        for (int vertex = 0; vertex < 24; ++vertex) {
          out += vertex == 0 ? "[" : ",[";
          String_utils::append_double(-13e6 + next_double() * 1e5, 15, out);
          out += ',';
          String_utils::append_double(4e6 + next_double() * 1e5, 15, out);
          out += ']';
        }
        out += ']';
      }
      out += "],\"spatialReference\":{\"wkid\":102100}}}";
    }
    out += ']';
    return out;
  }();
  return text;
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
