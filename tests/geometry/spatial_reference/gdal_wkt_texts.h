#pragma once

// The spatial reference texts GDAL writes for common systems, as the tests
// and benchmarks read them from gdal_wkt.tsv (a header line, then the code,
// the form and the text of each, tab-separated).

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

struct Gdal_wkt_text {
  std::string code, form, text;
};

// The rows of data_directory/gdal_wkt.tsv; none when it does not read.
inline std::vector<Gdal_wkt_text> gdal_wkt_texts(const std::string& data_directory) {
  std::ifstream file(data_directory + "/gdal_wkt.tsv");
  std::vector<Gdal_wkt_text> rows;
  std::string line;
  if (!std::getline(file, line)) return rows;  // the header
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    Gdal_wkt_text row;
    std::getline(fields, row.code, '\t');
    std::getline(fields, row.form, '\t');
    std::getline(fields, row.text);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
