// The CIM symbol JSON reader against RapidJSON's DOM parse of the same text: a
// document of 1,000 multi-layer symbols (about 1 MB; vector markers, dashed
// strokes, hatch fills). The engine reads every symbol of the array into the
// whole model, as a caller reads them one by one from its parser; RapidJSON
// only builds its tree of values. The writer, the other way: the engine
// writes the 1,000 symbols read from that document into one array text, and
// RapidJSON's Writer serialises the DOM of that same text. A polygon symbol
// whose vector marker has no placement draws on no geometry type (the marker
// takes points, the fill areas) and is not written, so the markers are put on
// the polygon centre first: they are written as placed point symbols.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "bench/peers/rapidjson_dom_peer.h"
#include "cim_rasterizer/json/json_cim_exporter.h"
#include "cim_rasterizer/json/json_cim_importer.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "common/json_parser.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
using namespace Kaldo_pelltide::Cim_rasterizer;
using Kaldo_pelltide::Common::JSON_parser;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string color(int i) {
  return "[" + std::to_string(i % 256) + "," + std::to_string(i * 7 % 256) + "," + std::to_string(i * 13 % 256) +
         ",255]";
}

std::string fill_symbol(int i) {
  return "{\"type\":\"CIMPolygonSymbol\",\"symbolLayers\":[{\"type\":\"CIMFill\",\"enable\":true,\"pattern\":"
         "{\"type\":\"CIMSolidPattern\",\"color\":" + color(i) + "}}]}";
}

std::string stroke_symbol(int i, double width) {
  return "{\"type\":\"CIMLineSymbol\",\"symbolLayers\":[{\"type\":\"CIMFilledStroke\",\"enable\":true,"
         "\"capStyle\":\"Round\",\"joinStyle\":\"Round\",\"lineStyle3D\":\"Strip\",\"miterLimit\":10,"
         "\"width\":" + number(width) + ",\"pattern\":{\"type\":\"CIMSolidPattern\",\"color\":" + color(i) + "}}]}";
}

// One symbol of about 1 KB: a vector marker with a polygon and a line
// graphic, a dashed stroke and a hatch fill.
std::string symbol(int i) {
  const double s = 4 + i % 17;
  const std::string ring = "[[[" + number(-s) + "," + number(-s) + "],[" + number(-s) + "," + number(s) + "],[" +
                           number(s) + "," + number(s) + "],[" + number(s) + "," + number(-s) + "],[" + number(-s) +
                           "," + number(-s) + "]]]";
  return "{\"type\":\"CIMPolygonSymbol\",\"symbolLayers\":["
         "{\"type\":\"CIMVectorMarker\",\"enable\":true,\"anchorPointUnits\":\"Relative\",\"dominantSizeAxis3D\":\"Y\","
         "\"size\":" + number(s) + ",\"rotation\":" + number(i % 360) + ",\"frame\":{\"xmin\":" + number(-s) +
         ",\"ymin\":" + number(-s) + ",\"xmax\":" + number(s) + ",\"ymax\":" + number(s) +
         "},\"markerGraphics\":[{\"type\":\"CIMMarkerGraphic\",\"geometry\":{\"rings\":" + ring +
         "},\"symbol\":" + fill_symbol(i) + "},{\"type\":\"CIMMarkerGraphic\",\"geometry\":{\"paths\":[[[0,0],[" +
         number(s) + "," + number(s / 2) + "]]]},\"symbol\":" + stroke_symbol(i + 1, 0.5) +
         "}],\"scaleSymbolsProportionally\":true,\"respectFrame\":true},"
         "{\"type\":\"CIMFilledStroke\",\"enable\":true,\"capStyle\":\"Butt\",\"joinStyle\":\"Miter\","
         "\"width\":" + number(1 + i % 3) + ",\"pattern\":{\"type\":\"CIMSolidPattern\",\"color\":" + color(i + 2) +
         "},\"effects\":[{\"type\":\"CIMGeometricEffectDashes\",\"dashTemplate\":[" + number(s) + ",2,1,2],"
         "\"lineDashEnding\":\"NoConstraint\",\"offsetAlongLine\":" + number(i % 5) + "}]},"
         "{\"type\":\"CIMFill\",\"enable\":true,\"pattern\":{\"type\":\"CIMHatchPattern\",\"rotation\":" +
         number(i % 180) + ",\"separation\":" + number(3 + i % 4) + ",\"lineSymbol\":" + stroke_symbol(i + 3, 0.75) +
         "}}]}";
}

std::string document(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) {
    if (i) text += ",";
    text += symbol(i);
  }
  return text + "]";
}

// Every symbol of the array, read with the engine's parser entry; the parser
// reads the caller's shared text without a copy, as RapidJSON does.
std::size_t import_all(const std::shared_ptr<const std::string>& text) {
  JSON_parser parser(text);
  std::size_t layers = 0;
  parser.next_token();  // the array
  while (parser.next_token() == JSON_parser::start_object) {
    std::shared_ptr<Symbol> read = import_symbol_from_JSON(parser);
    if (!read) std::abort();
    layers += read->get_layer_count();
  }
  return layers;
}

void BM_cim_symbol_json_1000_symbols(benchmark::State& state) {
  const auto shared_text = std::make_shared<const std::string>(document(1000));
  const std::string& text = *shared_text;
  if (import_all(shared_text) != 3000) std::abort();
  Bench::side_by_side_with_rapidjson_dom(state, text, 1000, [&] { return import_all(shared_text); });
}

// The symbols of the array, written one after another into one text, as a
// caller writes them out; the string keeps its capacity across rounds.
std::size_t export_all(const std::vector<std::shared_ptr<Symbol>>& symbols, std::string& out) {
  out.clear();
  out += '[';
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    if (i) out += ',';
    if (!export_symbol_to_JSON(symbols[i], out)) std::abort();
  }
  out += ']';
  return out.size();
}

void BM_cim_symbol_json_write_1000_symbols(benchmark::State& state) {
  const std::string text = document(1000);
  std::vector<std::shared_ptr<Symbol>> symbols;
  {
    JSON_parser parser(text);
    parser.next_token();
    while (parser.next_token() == JSON_parser::start_object) symbols.push_back(import_symbol_from_JSON(parser));
  }
  if (symbols.size() != 1000) std::abort();
  for (const std::shared_ptr<Symbol>& symbol : symbols) {
    for (unsigned i = 0; i < symbol->get_layer_count(); ++i) {
      if (auto* markers = dynamic_cast<Marker_layer*>(symbol->get_layer(i).get())) {
        auto centre = std::make_shared<Marker_placement>();
        centre->set_type(107);
        markers->set_marker_placement(centre);
      }
    }
  }
  std::string out;
  export_all(symbols, out);
  rapidjson::Document dom;
  dom.Parse(out.c_str(), out.size());
  if (dom.HasParseError() || dom.Size() != 1000) std::abort();
  // What the engine writes reads back as the same 1,000 symbols.
  {
    JSON_parser parser(out);
    parser.next_token();
    std::size_t count = 0;
    while (parser.next_token() == JSON_parser::start_object) count += import_symbol_from_JSON(parser) != nullptr;
    if (count != 1000) std::abort();
  }
  rapidjson::StringBuffer buffer;
  std::size_t total = 0;
  Bench::side_by_side(
      state, [&] { total += export_all(symbols, out); },
      [&] {
        buffer.Clear();
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        dom.Accept(writer);
        total += buffer.GetSize();
      });
  state.counters["engine_bytes"] = double(out.size());
  state.counters["peer_bytes"] = double(buffer.GetSize());
  benchmark::DoNotOptimize(total);
}

}  // namespace

BENCHMARK(BM_cim_symbol_json_1000_symbols)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cim_symbol_json_write_1000_symbols)->Unit(benchmark::kMillisecond);
