// Service_tile_layer: the tiled layer whose tiles come from the host, which
// fetches them from an online tiled service: the layer asks through
// Tile_request_callback and the host answers later with set_tile. Delivered
// tiles are kept in a temporary SQLite tile cache (Tile_sqlite_cache) and
// looked up there before the host is asked again. Made by create, held by
// std::shared_ptr. Threads: process_message_ on dispatch workers, set_tile on
// host threads, on_cancel_requests_ on the Pulse thread; initialize and
// set_cache_path on host threads. Lock order: the scheme mutex, then the cache
// mutex; the request mutex alone; the host is called with none of them held.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/mutex.h"
#include "map_renderer/tiles/cache/tile_sqlite_cache.h"
#include "map_renderer/tiles/tile_layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Service_tile_layer : public Tile_layer {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // The host's tile source. Arguments: the level index, the tile's column
  // folded into the world (wrap_column) and its row.
  class Tile_request_callback {
   public:
    // Fetch this tile and answer with set_tile.
    virtual void request_tile(std::int32_t level, std::int32_t column, std::int32_t row) = 0;
    // The tile is no longer wanted.
    virtual void cancel_request(std::int32_t level, std::int32_t column, std::int32_t row) = 0;

   protected:
    ~Tile_request_callback() = default;
  };

  // Throws std::shared_ptr<Common::Exception> "Out of mermory." when the
  // layer cannot be allocated. The callback may be null: then no tile is
  // ever requested.
  static std::shared_ptr<Service_tile_layer> create(
      const std::shared_ptr<Spatial_reference_status_callback>& status_callback,
      const std::shared_ptr<Tile_request_callback>& request_callback);
  Service_tile_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& status_callback,
                     const std::shared_ptr<Tile_request_callback>& request_callback);
  ~Service_tile_layer() override;

  // Fills the tiling scheme: level i has scales[i] and resolutions[i]; then
  // (re)creates the cache when a path is set. Throws "Layer has already been
  // initialized!" on a second call. False, the layer left uninitialised, for
  // a null spatial reference or arrays, a count, dpi or tile size below 1,
  // or a resolution that is not a positive number.
  bool initialize(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                  const Geometry::Point_2D& origin, const Geometry::Envelope_2D& full_extent, const double* scales,
                  const double* resolutions, int count, int dpi, int tile_width, int tile_height);
  // A new path drops the old cache (its file is deleted) and starts an empty
  // one there; the current path changes nothing. Empty: no cache.
  void set_cache_path(const std::string& path);
  // The host's answer for a tile it was asked for: length encoded bytes at
  // data; a negative length says the tile is empty (drawn transparent), 0
  // or bytes that do not decode make the request fail. An answer nobody
  // waits for (cancelled, answered before) is ignored.
  void set_tile(std::int32_t level, std::int32_t column, std::int32_t row, const unsigned char* data,
                std::int32_t length);

 protected:
  // Dispatch worker: a cached tile completes at once, any other is asked of
  // the host.
  void process_message_(const std::shared_ptr<Layer_2D::Message>& message) override;
  // Pulse thread: withdraws the keys from the host; cleared also restarts the
  // cache empty.
  void on_cancel_requests_(const std::vector<Tile_key>& keys, bool cleared) override;

 private:
  using Message_ptr = std::shared_ptr<Tile_request_message>;

  void send_tile_request_(const Message_ptr& message);
  void cancel_tile_request_(const Tile_key& key);
  // Requires cache_mutex_.
  bool initialize_cache_() PELLTIDE_REQUIRES(cache_mutex_);
  bool get_tile_from_cache_(std::vector<unsigned char>& bytes, std::int32_t level, std::int32_t column,
                            std::int32_t row);
  bool store_tile_in_cache_(std::int32_t level, std::int32_t column, std::int32_t row, const unsigned char* data,
                            std::int32_t length);

  // Guarded by cache_mutex_.
  std::string cache_path_ PELLTIDE_GUARDED_BY(cache_mutex_);
  Common::Mutex cache_mutex_;
  Tile_sqlite_cache cache_;
  // Set once by the constructor.
  const std::shared_ptr<Tile_request_callback> request_callback_;
  // Requests handed to the host and not yet answered or withdrawn; guarded
  // by request_mutex_.
  Common::Mutex request_mutex_;
  std::map<Tile_key, Message_ptr> pending_requests_ PELLTIDE_GUARDED_BY(request_mutex_);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
