// Feature_source_layer: the canvas layer that draws the rows of one feature
// source of a feature cache with a renderer, follows the source's row changes
// with partial redraws, asks the host for the rows of the view, keeps a
// selection and hidden rows, picks rows by their drawn shapes and labels them
// through the map's label engine. Made only by create and held by
// std::shared_ptr.
// Threads: host threads initialize it, set its renderer, select, hide and
// pick; the pulse thread calls request_data_; a queued thread runs the row
// requests; canvas loader threads load its items; editing threads report
// changed rows. Lock order: request_mutex_, then renderer_mutex_; the row-set
// mutex is held by a whole item pass and by every set change (before the
// canvas layer's update mutex); none is held while the host callback runs.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/mutex.h"
#include "common/queued_thread.h"
#include "geometry/core/envelope_2d.h"
#include "map_renderer/canvas/canvas_layer.h"
#include "map_renderer/features/data_source.h"
#include "map_renderer/layers/labelable.h"
#include "map_renderer/pipeline/symbol_resource_bind.h"
#include "map_renderer/renderers/renderer.h"
#include "platform/raster/sk_path.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Renderer;
class Pick_helper;

class Feature_source_layer : public Canvas_layer,
                             public Labelable,
                             public Symbol_resource_bind,
                             public Feature_cache::Data_source::Data_changed_callback {
 protected:
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  class Feature_source_layer_label_data_source;
  class Feature_source_layer_label_data_source_callback;

  // Where the layer's row requests go (the Java bridge's "fetchFeatures"
  // "([J[DD)V"). The request state lives here: a new callback starts over.
  class Request_data_callback {
   public:
    virtual ~Request_data_callback() = default;
    // The ids of the rows the feature source holds in the extent, the extent
    // and the display scale of the request. Runs on the queued thread of the
    // request; what it throws is dropped there.
    virtual void fetch_features(const std::deque<long long>& ids, const Geometry::Envelope_2D& extent,
                                double scale) = 0;

    // The request extent is the view grown by this factor about its centre.
    double extent_factor = 1.0;
    // A view finer than requested_scale × this factor asks again.
    double refetch_scale_factor = 1.0;
    // What the last request asked for (pulse thread only).
    Geometry::Envelope_2D requested_extent;
    double requested_scale = std::numeric_limits<double>::quiet_NaN();
  };

  // Told once per layer when the source's renderer, symbol or label classes
  // could not be read and the layer draws with the default symbol instead.
  class Drawing_info_failure_callback {
   public:
    virtual ~Drawing_info_failure_callback() = default;
    virtual void drawing_info_failed(const std::string& message) = 0;
  };

  // Runs request_rows_ on the queued thread; failures are dropped there (an
  // exception leaving a queued message would end the process).
  class Request_rows_message : public Common::Queued_thread::Queued_thread_message {
   public:
    Request_rows_message(std::shared_ptr<Feature_source_layer> layer, const Geometry::Envelope_2D& extent,
                         double scale);
    ~Request_rows_message() override;
    void on_process_() override;

   private:
    std::shared_ptr<Feature_source_layer> layer_;
    Geometry::Envelope_2D extent_;
    double scale_;
  };

  // Throws std::shared_ptr<Common::Exception> "Out of memory." when the
  // layer cannot be allocated.
  static std::shared_ptr<Feature_source_layer> create(
      const std::shared_ptr<Spatial_reference_status_callback>& status_callback,
      const std::shared_ptr<Drawing_info_failure_callback>& failure_callback = nullptr);
  Feature_source_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& status_callback,
                       const std::shared_ptr<Drawing_info_failure_callback>& failure_callback);
  ~Feature_source_layer() override;

  // --- The source and its renderer -------------------------------------------

  // Binds the layer to a feature source: its renderer (the default symbol's
  // and no labels when the source could not read its drawing info, reported
  // once, as is a label class reading a field the table lacks), cache,
  // spatial reference, name, visibility, opacity, scale range and extent; starts
  // listening to it when bound. Throws "Layer has already been initialized!"
  // the second time (nothing changes then).
  void initialize(const std::shared_ptr<Feature_cache::Feature_source>& feature_source);
  // A renderer reading a field the table lacks (names compared ignoring
  // case) throws "Field \"<name>\" does not exist." and the old one stays.
  // Null goes back to the source's renderer. Marks the layer changed.
  void set_renderer(const std::shared_ptr<Renderer>& renderer);
  std::shared_ptr<Renderer> renderer() const;
  // Appends to an empty vector the fields drawing and labelling read: the
  // object id field, the renderer's fields present in the table (exact
  // names, each once ignoring case), then the labels' attributes. The size.
  std::size_t query_display_fields(std::vector<std::string>& fields) const;
  // Null clears it: the layer then never requests rows.
  void set_request_data_callback(const std::shared_ptr<Request_data_callback>& callback);
  const std::shared_ptr<Feature_cache::Feature_source>& feature_source() const { return feature_source_; }
  // The text of the failure to read the source's drawing info, or of the
  // first field its label classes read that the table lacks ("Field
  // \"<name>\" does not exist."); empty when its renderer and label classes
  // were read and name fields of the table.
  const std::string& drawing_info_failure() const { return drawing_info_failure_; }

  // --- The canvas layer ---------------------------------------------------------

  // A renderer is set and its symbol envelope is not empty.
  bool is_drawable_() const override;
  // One load: a load holds the cache's one connection over its cursor, so
  // loads of bands would only queue behind each other.
  Banding banding_() const override { return Banding::one_load; }
  // Posts a row request for the view when it is not covered by the last one
  // (pulse thread).
  void request_data_(Common::Queued_thread& queue, const std::shared_ptr<Display_properties>& display) override;
  // Queries the ids of the source's rows in the extent and hands them to the
  // callback (queued thread).
  void request_rows_(const Geometry::Envelope_2D& extent, double scale);
  // Draw items of the pass: one per drawn piece of each row not hidden,
  // selected rows marked (loader thread).
  void load_items_for_display_(Item::Queue& queue, const std::shared_ptr<Render_properties>& render_properties) override;
  // Redraws the change envelope grown by the symbols (the whole layer when
  // it covers over three quarters of the view).
  void on_rows_changed_(const Changes& changes, const Geometry::Envelope& envelope) override;
  void set_visible(bool visible) override;

  // --- Selection, hidden rows and picking -------------------------------------
  // Ids of rows that do not exist or have no geometry are ignored. Every
  // change redraws the drawn area of the rows that changed state.

  void select_row(long long id, bool selected);
  void select_rows(const std::vector<long long>& ids, bool keep_previous);
  void unselect_rows(const std::vector<long long>& ids);
  void unselect_all_rows();
  void set_row_hidden(long long id, bool hidden);
  void unhide_all_rows();
  std::vector<long long> selected_rows() const;
  std::vector<long long> hidden_rows() const;
  // The rows whose drawn shape touches the area (screen pixels), appended
  // to ids until ids holds max_count (≤ 0: no limit); ids.size(). Throws
  // "Layer has not been initialized!" and "Layer is not bound to a map!";
  // an invisible layer or one out of its scale range picks nothing.
  std::size_t pick(std::deque<long long>& ids, const SkPath& area, std::int32_t max_count);
  // With the oval inscribed in the rectangle centred on (x, y), sides at
  // least one pixel.
  std::size_t pick(std::deque<long long>& ids, float x, float y, float width, float height, std::int32_t max_count);
  std::vector<long long> pick(float x, float y, float width, float height, std::int32_t max_count);
  std::vector<long long> pick(const SkPath& area, std::int32_t max_count);

  // --- Labelling ------------------------------------------------------------------

  void enable_labeling(bool enable) override;
  // Nothing: the labels are the source's label classes.
  void add_label_class(const std::shared_ptr<Labeling::Label_class>& label_class) override;
  void clear_label_classes() override;
  std::set<std::string> labeling_attributes() const override;
  void register_label_classes_and_sources_(const std::shared_ptr<Labeling::Label_engine>& engine,
                                           std::vector<int>& label_class_ids,
                                           std::vector<int>& data_source_ids) override;
  void unregister_label_classes_and_sources_(const std::shared_ptr<Labeling::Label_engine>& engine,
                                             const std::vector<int>& label_class_ids,
                                             const std::vector<int>& data_source_ids) override;
  virtual void set_minimum_scale(double scale);
  virtual void set_maximum_scale(double scale);

  // --- Symbol_resource_bind ------------------------------------------------------

  void bind_to_symbol(const std::shared_ptr<Symbol_image>& symbol,
                      const std::shared_ptr<HAL::Image_ARGB_32>& image) override;
  void bind_to_symbol(const std::shared_ptr<Texture_font_symbol>& symbol,
                      const std::shared_ptr<Texture_font>& font) override;

  // Up to this many ids go into one where clause.
  static constexpr std::size_t k_max_where_ids = 999;
  // "<quoted oid> IN ('1','2')" over 1 … 999 ids formatted here; empty for
  // none or more.
  static std::string ids_where_clause_(const std::string& object_id_field, const std::vector<long long>& ids);

 protected:
  bool on_bind_to_map_() override;
  void on_unbind_from_map_() override;

 private:
  // The drawn extent of the rows among ids (appended to found when given),
  // with the selection margin when asked. Requires row_sets_mutex_ held.
  Geometry::Envelope_2D get_bounds_(std::vector<long long>* found, const std::vector<long long>& ids,
                                    bool add_selection_margin) PELLTIDE_REQUIRES(row_sets_mutex_);
  // The rows of one pick through its helper.
  void pick_(std::deque<long long>& ids, Pick_helper& helper, const std::shared_ptr<Renderer>& renderer,
             std::int32_t max_count);
  // The quoted geometry field, then the renderer's fields but the geometry
  // and object id fields, joined with ", ".
  std::string geometry_and_renderer_subfields_(const Renderer& renderer) const;
  // Throws "Field \"<name>\" does not exist." for the first field of the
  // renderer the table lacks (ignoring case).
  void verify_fields_(const Renderer& renderer) const;
  // "Field \"<name>\" does not exist." for the first field a label class's
  // expression reads that the table lacks (exact names); empty when none.
  // Requires field_names_ filled.
  std::string missing_label_field_() const;
  // The renderer with only the default symbol of the source's geometry type.
  std::shared_ptr<Renderer> default_renderer_() const;
  std::shared_ptr<Labeling::Label_engine> bound_label_engine_() const;
  void scale_range_changed_();

  // Set once by initialize (before other threads see the source).
  std::shared_ptr<Feature_cache> feature_cache_;
  std::shared_ptr<Feature_cache::Feature_source> feature_source_;
  Renderer::Field_set field_names_;
  // The source's renderer, or the default one when it had none.
  std::shared_ptr<Renderer> source_renderer_;
  std::string drawing_info_failure_;
  std::shared_ptr<Drawing_info_failure_callback> failure_callback_;
  // Serialised by the map like every layer setter.
  std::shared_ptr<Feature_source_layer_label_data_source_callback> label_callback_;

  mutable Common::Mutex renderer_mutex_;
  std::shared_ptr<Renderer> renderer_ PELLTIDE_GUARDED_BY(renderer_mutex_);

  mutable Common::Mutex row_sets_mutex_;
  std::unordered_set<long long> selected_rows_ PELLTIDE_GUARDED_BY(row_sets_mutex_);
  std::unordered_set<long long> hidden_rows_ PELLTIDE_GUARDED_BY(row_sets_mutex_);

  Common::Mutex request_mutex_;
  std::shared_ptr<Request_data_callback> request_callback_ PELLTIDE_GUARDED_BY(request_mutex_);
  bool request_pending_ PELLTIDE_GUARDED_BY(request_mutex_) = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
