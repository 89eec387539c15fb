// Test support of the CIM symbol JSON reader: documents written with single
// quotes, read into symbols, and the layers and markers of the result.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "cim_rasterizer/json/json_cim_importer.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/symbol_layer.h"

namespace Kaldo_pelltide {
namespace Cim_test {

// The JSON text of a document written with ' for ".
inline std::string q(std::string text) {
  std::replace(text.begin(), text.end(), '\'', '"');
  return text;
}

inline std::shared_ptr<Cim_rasterizer::Symbol> read_symbol(const std::string& single_quoted) {
  return Cim_rasterizer::import_symbol_from_JSON(q(single_quoted));
}

// A point symbol of the one layer given as JSON.
inline std::string one_layer(const std::string& layer) {
  return "{'type':'CIMPointSymbol','symbolLayers':[" + layer + "]}";
}

// Layer 0 of the symbol of one layer, as its class; null when the read failed
// or the layer is of another kind.
template <class Layer>
std::shared_ptr<Layer> read_layer(const std::string& layer) {
  std::shared_ptr<Cim_rasterizer::Symbol> symbol = read_symbol(one_layer(layer));
  if (!symbol || symbol->get_layer_count() != 1) return nullptr;
  return std::dynamic_pointer_cast<Layer>(symbol->get_layer(0));
}

// The marker of the one marker layer given as JSON, as its class.
template <class Kind>
std::shared_ptr<Kind> read_marker(const std::string& layer) {
  std::shared_ptr<Cim_rasterizer::Marker_layer> marker_layer = read_layer<Cim_rasterizer::Marker_layer>(layer);
  return marker_layer ? std::dynamic_pointer_cast<Kind>(marker_layer->get_marker()) : nullptr;
}

}  // namespace Cim_test
}  // namespace Kaldo_pelltide
