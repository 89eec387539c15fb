// Graphics_layer: the graphics store and the sequence updates (adding,
// replacing, removing, scheduling, the worker's slices, the symbol of a
// graphic and the graphic buffer).
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "common/exception.h"
#include "common/mutex.h"
#include "common/process_settings.h"
#include "common/queued_thread.h"
#include "map_renderer/dispatch/dispatch_thread.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/symbols/marker_symbol.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

const char k_remove_where[] = "virtual void Kaldo_pelltide::Map_renderer::Graphics_layer::remove_graphic(int)";
const char k_get_where[] =
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic> "
    "Kaldo_pelltide::Map_renderer::Graphics_layer::get_graphic_by_id_(int) const";
const char k_null_graphic[] = "Graphic pointer must not be null!";
const char k_replace_where[] =
    "void Kaldo_pelltide::Map_renderer::Graphics_layer::replace_graphic_(int, const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic>&)";

// Taken from the steady clock, so only differences between two calls mean anything, and setting
// the system time cannot stretch or cut a slice.
double seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// --- Store ------------------------------------------------------------------

void Graphics_layer::prepare_new_graphic_(int id, const std::shared_ptr<Graphic_2D>& graphic) {
  // The id must be set before the graphic is scheduled, since the pending updates are keyed by
  // graphic->id().
  graphic->set_id(id);
  graphic->set_selection_draw_mode(selection_symbol_ ? Graphic::selection_symbol : Graphic::halo);
}

int Graphics_layer::add_graphic(const std::shared_ptr<Graphic>& graphic) {
  const auto graphic_2D = std::dynamic_pointer_cast<Graphic_2D>(graphic);
  // A null pointer, or a graphic that is not a Graphic_2D, returns -1 before an id is taken or the
  // store is touched.
  if (!graphic_2D) return -1;
  Bound_lock lock(*this);
  geometries_changed_();
  const int id = take_graphic_id_();
  prepare_new_graphic_(id, graphic_2D);
  // The time state is brought up to date before the graphic is stored and scheduled. The extent
  // comes from the map, so an unbound layer skips this step.
  if (time_filtering() && lock.binding.locked()) {
    time_extent_ = lock.binding.map()->time_extent();
    graphic_2D->update_for_time_extent(time_extent_, start_time_field_, end_time_field_, time_offset_);
  }
  graphics_[id] = graphic_2D;
  create_or_replace_sequences_for_graphic_async_(graphic_2D, Sequence_update_type::create_or_update);
  if (has_content_changed_callbacks_()) graphics_added_({id});
  draw_index_added_(graphic_2D->draw_index());
  return id;
}

void Graphics_layer::add_graphics(const std::vector<std::shared_ptr<Graphic>>& graphics, int& first_id,
                                  int& last_id) {
  // The results tell three cases apart: 0 and 0 for an empty list, -1 and -1 when no entry was a
  // Graphic_2D, otherwise the first and last id given out. Unusable entries are skipped and take
  // no id.
  first_id = last_id = 0;
  if (graphics.empty()) return;
  first_id = last_id = -1;
  Bound_lock lock(*this);
  geometries_changed_();
  const bool time_aware = time_filtering() && lock.binding.locked();
  if (time_aware) time_extent_ = lock.binding.map()->time_extent();
  std::vector<int> ids;
  ids.reserve(graphics.size());
  for (const auto& graphic : graphics) {
    const auto graphic_2D = std::dynamic_pointer_cast<Graphic_2D>(graphic);
    if (!graphic_2D) continue;
    const int id = take_graphic_id_();
    prepare_new_graphic_(id, graphic_2D);
    if (time_aware) {
      graphic_2D->update_for_time_extent(time_extent_, start_time_field_, end_time_field_, time_offset_);
    }
    graphics_[id] = graphic_2D;
    create_or_replace_sequences_for_graphic_async_(graphic_2D, Sequence_update_type::create_or_update);
    draw_index_added_(graphic_2D->draw_index());
    ids.push_back(id);
  }
  if (!ids.empty()) {
    first_id = ids.front();
    last_id = ids.back();
  }
  graphics_added_(ids);
  set_changed_();
}

std::size_t Graphics_layer::graphics_count() const {
  Common::Mutex_lock lock(mutex_);
  return graphics_.size();
}

std::vector<int> Graphics_layer::get_graphics_ids() const {
  Common::Mutex_lock lock(mutex_);
  std::vector<int> ids;
  ids.reserve(graphics_.size());
  for (const auto& entry : graphics_) ids.push_back(entry.first);
  return ids;
}

std::vector<int> Graphics_layer::get_selected_graphic_ids() const {
  Common::Mutex_lock lock(mutex_);
  std::vector<int> ids;
  for (const auto& entry : graphics_) {
    if (entry.second->selected()) ids.push_back(entry.first);
  }
  return ids;
}

std::vector<std::shared_ptr<Graphic>> Graphics_layer::get_graphics() const {
  Common::Mutex_lock lock(mutex_);
  std::vector<std::shared_ptr<Graphic>> copies;
  copies.reserve(graphics_.size());
  // Clones are handed out, not the stored graphics, because the caller goes on using them after
  // the mutex is released.
  for (const auto& entry : graphics_) copies.push_back(entry.second->clone());
  return copies;
}

// Requires the layer mutex. An unknown id throws, so callers use the lookup's result without
// testing whether the id was found.
std::shared_ptr<Graphic_2D> Graphics_layer::get_graphic_by_id_(int id) const {
  const auto found = graphics_.find(id);
  if (found == graphics_.end()) Common::throw_exception(k_invalid_graphic_id, k_get_where);
  return found->second;
}

void Graphics_layer::replace_graphic(int id, const std::shared_ptr<Graphic>& graphic) {
  Bound_lock lock(*this);
  replace_graphic_(id, graphic);
}

void Graphics_layer::replace_graphics(const std::map<int, std::shared_ptr<Graphic>>& graphics) {
  Bound_lock lock(*this);
  // An invalid entry throws out of the loop, and the entries before it stay replaced.
  for (const auto& entry : graphics) replace_graphic_(entry.first, entry.second);
}

void Graphics_layer::replace_graphic_(int id, const std::shared_ptr<Graphic>& graphic) {
  const auto graphic_2D = std::dynamic_pointer_cast<Graphic_2D>(graphic);
  if (!graphic_2D) Common::throw_exception(k_null_graphic, k_replace_where);
  // Both checks, the graphic's type and the id, come before the first change, so a throw leaves
  // the stored graphic and its sequences as they were.
  const auto old = get_graphic_by_id_(id);
  geometries_changed_();
  // The old graphic must leave the queue before the new one is scheduled. Both have the same id,
  // so a leftover entry in pending_types_ would make the new graphic look queued already, while
  // the queue still held the old one.
  clear_pending_sequence_updates_(old);
  old->delete_sequences();
  prepare_new_graphic_(id, graphic_2D);
  graphics_[id] = graphic_2D;
  create_or_replace_sequences_for_graphic_async_(graphic_2D, Sequence_update_type::create_or_update);
  if (graphic_2D->draw_index() != old->draw_index()) {
    draw_index_added_(graphic_2D->draw_index());
    draw_index_removed_(old->draw_index());
  }
  graphic_updated_(id);
}

void Graphics_layer::remove_graphic(int id) {
  Common::Mutex_lock lock(mutex_);
  const auto found = graphics_.find(id);
  if (found == graphics_.end()) Common::throw_exception(k_invalid_graphic_id, k_remove_where);
  geometries_changed_();
  // This copy keeps the graphic alive after the erase, for the draw index, the pending updates and
  // the sequences handled below.
  const std::shared_ptr<Graphic_2D> graphic = found->second;
  graphics_.erase(found);
  if (!graphic) return;
  if (has_content_changed_callbacks_()) graphics_removed_({id});
  draw_index_removed_(graphic->draw_index());
  clear_pending_sequence_updates_(graphic);
  graphic->delete_sequences();
  set_changed_();
}

void Graphics_layer::remove_graphics(const std::vector<int>& ids) {
  Common::Mutex_lock lock(mutex_);
  geometries_changed_();
  for (const int id : ids) {
    // An unknown id throws here. So does an id listed twice, at its second turn, because the first
    // turn has erased it.
    const auto graphic = get_graphic_by_id_(id);
    draw_index_removed_(graphic->draw_index());
    clear_pending_sequence_updates_(graphic);
    graphic->delete_sequences();
    graphics_.erase(id);
  }
  graphics_removed_(ids);
  set_changed_();
}

void Graphics_layer::remove_all_graphics() {
  Bound_lock lock(*this);
  geometries_changed_();
  std::vector<int> ids;
  if (lock.binding.locked()) {
    clear_pending_sequence_updates_();
    ids.reserve(graphics_.size());
    for (const auto& entry : graphics_) {
      // Each graphic gives up its sequences before the buffer that holds them is cleared.
      entry.second->delete_sequences();
      ids.push_back(entry.first);
    }
    if (graphic_buffer_) graphic_buffer_->clear_buffer();
  }
  graphics_.clear();
  graphics_removed_(ids);
  // The draw index range is worked out once from the emptied store, in place of one
  // draw_index_removed_ call for each graphic.
  recalc_draw_index_range_();
  set_changed_();
}

// --- Scheduling -------------------------------------------------------------

void Graphics_layer::create_or_replace_sequences_for_graphic_async_(const std::shared_ptr<Graphic_2D>& graphic,
                                                                   Sequence_update_type type) {
  Map_binding_locker binding(self_());
  // Unbound layers build nothing: binding schedules every graphic again.
  if (!binding.locked()) return;
  // With asynchronous updates off, the build happens in the caller's thread under its lock, and it
  // is a full build whatever type was asked for.
  if (asynchronous_updates_ == 0) {
    create_or_update_sequences_for_graphic_(graphic, Sequence_update_type::create_or_update);
    set_changed_();
    return;
  }
  // A graphic is queued once, however often it is scheduled. A later request can only raise the
  // type: scale_dependent followed by create_or_update becomes create_or_update, while the reverse
  // order keeps create_or_update, since a full build covers the refresh.
  const auto pending = pending_types_.find(graphic->id());
  if (pending == pending_types_.end()) {
    pending_queue_.push_back(graphic);
    pending_types_.emplace(graphic->id(), type);
  } else if (type == Sequence_update_type::create_or_update &&
             pending->second == Sequence_update_type::scale_dependent) {
    pending->second = Sequence_update_type::create_or_update;
  }
  Dispatch_thread* dispatch = binding.map()->dispatch_thread();
  // One message serves the whole queue, so only the call that turns the flag from false to true
  // posts. The null test comes first: without a dispatch thread the flag must stay false, or a
  // later call would take a message for posted.
  if (dispatch != nullptr && !update_posted_.exchange(true)) {
    dispatch->post_message(std::make_shared<Sequence_update_message>(self_()));
  }
}

void Graphics_layer::create_or_replace_all_graphic_sequences_() {
  // Full builds of every graphic replace whatever was pending, so the old entries are dropped
  // first and the queue takes the store's order.
  clear_pending_sequence_updates_();
  for (const auto& entry : graphics_) {
    create_or_replace_sequences_for_graphic_async_(entry.second, Sequence_update_type::create_or_update);
  }
}

void Graphics_layer::refresh_all_scale_dependent_graphic_sequences_() {
  for (const auto& entry : graphics_) {
    if (entry.second->scale_dependent()) {
      // The queue is not cleared here, so a graphic already waiting for a full build keeps that
      // type.
      create_or_replace_sequences_for_graphic_async_(entry.second, Sequence_update_type::scale_dependent);
    }
  }
}

void Graphics_layer::clear_pending_sequence_updates_() {
  pending_queue_.clear();
  pending_types_.clear();
}

void Graphics_layer::clear_pending_sequence_updates_(const std::shared_ptr<Graphic_2D>& graphic) {
  // The queue and the type map hold the same graphics. An id missing from the map is therefore not
  // queued, and the linear search is skipped.
  if (pending_types_.erase(graphic->id()) == 0) return;
  for (auto it = pending_queue_.begin(); it != pending_queue_.end(); ++it) {
    if (*it == graphic) {
      pending_queue_.erase(it);
      break;
    }
  }
}

// --- Building ---------------------------------------------------------------

void Graphics_layer::process_message_(const std::shared_ptr<Message>&) {
  // Repeats until the queue is found empty under the mutex, because graphics may be scheduled
  // between the end of the updates and that check.
  for (;;) {
    std::vector<Build_failure> failures;
    try {
      // An exception that escapes the updates does not end the worker's loop. Failures collected
      // before it are still in the list and are reported below.
      do_sequence_updates_(failures);
    } catch (const std::shared_ptr<Common::Exception>&) {
    } catch (const std::exception&) {
    }
    Build_failure_callback report;
    bool done = false;
    {
      Common::Mutex_lock lock(mutex_);
      // The callback is copied under the mutex, so the copy stays usable if the layer's callback
      // is replaced while the report runs.
      if (!failures.empty()) report = build_failure_callback_;
      if (pending_queue_.empty()) {
        // The flag is cleared in the same locked section that sees the queue empty. A graphic
        // queued before this is found by the check, and one queued after it finds the flag false
        // and posts a new message, so no update is stranded.
        update_posted_.exchange(false);
        done = true;
      }
    }
    // Reported outside the layer mutex: the callback may use the layer.
    if (report) {
      for (const auto& failure : failures) report(failure.id, failure.message);
    }
    if (done) return;
  }
}

void Graphics_layer::do_sequence_updates_(std::vector<Build_failure>& failures) {
  // The binding is locked before the layer mutex and kept across all slices; only the mutex is
  // released between them.
  Map_binding_locker binding(self_());
  if (!binding.locked()) return;
  for (;;) {
    Common::Mutex_unique_lock lock(mutex_);
    const double start = seconds_now();
    // The time test comes before each graphic or chunk, so every slice
    // builds one.
    while (!pending_queue_.empty() && (seconds_now() - start) * 1000 < slice_milliseconds) {
      // The chunk takes several graphics off the queue, or returns false with the queue untouched,
      // in which case one graphic is built here.
      if (build_chunk_concurrently_(failures, start)) continue;
      build_front_(failures, nullptr);
      // Once the index buffer has overflowed, the remaining updates are dropped instead of being
      // built into it. create_or_recreate_graphic_buffer_ reads the same flag to choose a buffer
      // type without indexes.
      if (graphic_buffer_ && graphic_buffer_->index_overflow()) clear_pending_sequence_updates_();
    }
    if (pending_queue_.empty()) {
      // Marked before the mutex is released, so that whoever sees the queue
      // empty also sees the layer changed.
      set_changed_();
      return;
    }
    // Gives threads waiting for the layer, such as a draw or a pick, a chance to take the mutex
    // before the next slice.
    lock.unlock();
    sched_yield();
  }
}

// --- Concurrent chunks ------------------------------------------------------

// The deferred builds of one chunk: the worker that holds the layer mutex
// adds them as it takes graphics off the queue, in groups that the helpers
// it posted may start on at once; it then builds what is left with them.
// Each thread installs what it built in groups, a group's sequences added to
// the buffer under one lock of its changes, so that the threads seldom
// contend for it; a whole graphic goes in at once, never part of one. A
// helper that comes after every build is done claims nothing and reads
// nothing else, so the worker may let go of the builds once no helper is
// inside one.
class Graphics_layer::Concurrent_builds {
 public:
  // Builds made available together, and graphics a thread installs together.
  static constexpr std::size_t publish_group = 16;
  static constexpr std::size_t install_group = 64;

  // Both arrays get their full size here and never grow, so a slot stays in place while other
  // threads read it and the worker fills later ones.
  Concurrent_builds(std::shared_ptr<Graphic_buffer> buffer, double world_width, double units_per_pixel,
                    std::size_t capacity)
      : buffer_(std::move(buffer)),
        world_width_(world_width),
        units_per_pixel_(units_per_pixel),
        builds_(new Planned_build[capacity]),
        failures_(new std::optional<std::string>[capacity]) {}

  // The worker's. Requires: size() < capacity.
  std::size_t size() const { return added_; }
  void add(Planned_build plan) {
    builds_[added_++] = std::move(plan);
    // With 40 builds, the first 16 are published at the 16th add and 32 at the 32nd; the last 8
    // wait for close.
    if (added_ % publish_group == 0) publish_(false);
  }
  // No more builds: the rest are made available.
  void close() { publish_(true); }

  // Builds until none is left (after close); a helper with its thread's own
  // tessellator.
  void work(bool helper) {
    {
      // The thread counts itself as active before it claims a build, so finish cannot let go of
      // the builds while a claimed one is being made.
      std::lock_guard<std::mutex> lock(mutex_);
      ++active_;
    }
    std::optional<Graphic_buffer::Thread_tessellator> own;
    std::vector<std::size_t> installed;
    std::vector<Sequence::sptr> joining;
    std::vector<std::shared_ptr<Multi_sequence>> retired;
    for (;;) {
      // Each number is handed out once, so no two threads make the same build. The counter runs
      // past the end: with 20 builds and three threads, the claims 20, 21 and 22 find nothing and
      // end their loops.
      const std::size_t at = next_.fetch_add(1);
      if (!available_(at)) break;
      const Planned_build& plan = builds_[at];
      try {
        // Made at the first build the helper really gets, so a helper that comes too late does not
        // touch buffer_. It is inside the try so that a failure here counts against this build
        // alone.
        if (helper && !own) own.emplace(*buffer_);
        std::shared_ptr<Multi_sequence> made = plan.graphic->make_sequences(
            buffer_, plan.symbol, world_width_, units_per_pixel_, plan.rotation, plan.anchor);
        // On success the sequences are only collected in joining, and the graphic adopts them now.
        // They enter the buffer with the group in install_, and the ones they replace are kept in
        // retired until then.
        if (made && made->join_buffer(buffer_->uses_index_buffer(), joining)) {
          if (auto previous = plan.graphic->adopt_sequences(std::move(made))) retired.push_back(std::move(previous));
          installed.push_back(at);
        } else {
          // Nothing to install, or the one-by-one install's failure.
          plan.graphic->install_sequences(buffer_, std::move(made));
        }
      } catch (...) {
        // No lock is needed: only the thread that claimed this slot writes to it, and finish reads
        // it when no thread is active.
        failures_[at] = Common::exception_in_flight_text("unknown exception");
      }
      if (installed.size() == install_group) install_(installed, joining, retired);
    }
    // Installs the last group, which is usually smaller than install_group.
    install_(installed, joining, retired);
    // The tessellator was made from the buffer, so it goes before this thread stops counting as
    // active and finish may release buffer_.
    own.reset();
    std::lock_guard<std::mutex> lock(mutex_);
    if (--active_ == 0) idle_.notify_all();
  }

  // After the worker's own work: waits for the helpers inside a build, then
  // appends the failures with their places among the builds and lets go of
  // the builds.
  void finish(std::vector<std::pair<std::size_t, Build_failure>>& failures) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Waiting for the active threads is enough. The worker's own loop ended on a number past the
      // last build, so every build has been claimed, and a helper that starts later gets a higher
      // number still.
      idle_.wait(lock, [this] { return active_ == 0; });
    }
    // Walks the slots in order, so the failures come out with ascending places, which the merge in
    // build_chunk_concurrently_ relies on.
    for (std::size_t at = 0; at < added_; ++at) {
      if (failures_[at]) failures.push_back({at, {builds_[at].graphic->id(), std::move(*failures_[at])}});
    }
    // Helper messages share this object and may sit in a thread's queue for longer, so the
    // graphics, symbols and buffer are released here and not with the object.
    builds_.reset();
    failures_.reset();
    buffer_.reset();
  }

 private:
  void publish_(bool close) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The release store pairs with the acquire loads in available_: a thread that sees the new
    // count also sees the filled slots. Storing under the mutex keeps a waiter from missing the
    // change between its test and its sleep.
    published_.store(added_, std::memory_order_release);
    if (close) closed_ = true;
    if (waiting_ > 0) ready_.notify_all();
  }
  // Whether build at may be made: waits while it may still be added.
  bool available_(std::size_t at) {
    // The usual case, a build already published, takes no lock.
    if (at < published_.load(std::memory_order_acquire)) return true;
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiting_;
    ready_.wait(lock, [&] { return closed_ || at < published_.load(std::memory_order_acquire); });
    --waiting_;
    // The wait also ends on close, so the count decides: with 20 builds, number 19 is made and
    // number 20 is refused.
    return at < published_.load(std::memory_order_acquire);
  }
  // The group's new sequences into the buffer, then the old ones out.
  // Nothing is read for an empty group: a late helper's.
  void install_(std::vector<std::size_t>& installed, std::vector<Sequence::sptr>& joining,
                std::vector<std::shared_ptr<Multi_sequence>>& retired) {
    if (installed.empty()) return;
    try {
      buffer_->add_to_buffer(joining);
      for (const auto& previous : retired) previous->remove_from_buffer();
    } catch (...) {
      const std::string text = Common::exception_in_flight_text("unknown exception");
      // The group goes in by one call, so an exception cannot be pinned on one graphic and every
      // graphic of the group is marked as failed.
      for (const std::size_t at : installed) failures_[at] = text;
    }
    // The vectors belong to the calling thread and are reused for its next group.
    installed.clear();
    joining.clear();
    retired.clear();
  }

  std::shared_ptr<Graphic_buffer> buffer_;
  const double world_width_;
  const double units_per_pixel_;
  // Slots [0, published_) are read by every thread, the others written by
  // the worker alone.
  std::unique_ptr<Planned_build[]> builds_;
  // An empty slot means that the build did not fail.
  std::unique_ptr<std::optional<std::string>[]> failures_;
  std::size_t added_ = 0;  // the worker's
  std::atomic<std::size_t> published_{0};
  // The next number to claim, which may exceed the count of builds.
  std::atomic<std::size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable idle_;
  // Guarded by mutex_.
  bool closed_ = false;
  // Threads sleeping in available_; publish_ skips the notification when there are none.
  int waiting_ = 0;
  // Threads inside work, the worker included; finish waits for zero.
  int active_ = 0;
};

namespace {

// Runs a chunk's builds on the helper that takes it.
class Build_helper_message : public Common::Queued_thread::Queued_thread_message {
 public:
  explicit Build_helper_message(std::function<void()> work) : work_(std::move(work)) {}
  void on_process_() override {
    work_();
    // Drops the message's share of the builds as soon as the work is done, even if the message
    // itself lives on.
    work_ = nullptr;
  }

 private:
  std::function<void()> work_;
};

}  // namespace

void Graphics_layer::build_front_(std::vector<Build_failure>& failures, Concurrent_builds* deferred) {
  // A copy, because pop_front below removes the queue's own pointer while the graphic is still in
  // use.
  const std::shared_ptr<Graphic_2D> graphic = pending_queue_.front();
  const auto pending = pending_types_.find(graphic->id());
  const Sequence_update_type type = pending == pending_types_.end() ? Sequence_update_type::none : pending->second;
  // A failed build leaves the pending updates too, so that it is not
  // retried at once and the worker moves on.
  try {
    // Only full builds can be deferred. A scale-dependent refresh, or any build when deferred is
    // null, is made at once under the layer mutex.
    if (deferred != nullptr && type == Sequence_update_type::create_or_update) {
      Planned_build plan;
      // The plan is made here, under the layer mutex, so a helper needs neither the renderer nor
      // any other state of the layer, only the plan.
      if (plan_build_(graphic, plan)) {
        const Symbol_2D* drawing = plan.symbol ? plan.symbol->as_symbol_2d() : nullptr;
        if (drawing != nullptr && drawing->builds_concurrently()) {
          deferred->add(std::move(plan));
        } else {
          graphic->create_or_update_sequences(graphic_buffer_, plan.symbol, build_world_width_(),
                                              cached_resolution_, plan.rotation, plan.anchor);
        }
      }
    } else {
      create_or_update_sequences_for_graphic_(graphic, type);
    }
  } catch (...) {
    failures.push_back({graphic->id(), Common::exception_in_flight_text("unknown exception")});
  }
  // The map entry and the queue entry go together, which keeps the two in step for
  // clear_pending_sequence_updates_.
  pending_types_.erase(graphic->id());
  pending_queue_.pop_front();
}

bool Graphics_layer::plan_build_(const std::shared_ptr<Graphic_2D>& graphic, Planned_build& plan) {
  plan.graphic = graphic;
  plan.rotation = renderer_ ? renderer_->evaluate_rotation_expression(graphic) : 0.0f;
  plan.symbol = query_symbol_for_graphic_(graphic);
  // Label visibility is applied even when no buffer exists and the plan is refused on the next
  // line.
  graphic->set_text_visible(labels_visible_state_);
  if (!graphic_buffer_) return false;
  // Uses the symbol just found, so it is not looked up and bound a second time for the anchor.
  plan.anchor = transformation_anchor_(plan.symbol);
  return true;
}

void Graphics_layer::create_or_update_sequences_for_graphic_(const std::shared_ptr<Graphic_2D>& graphic,
                                                             Sequence_update_type type) {
  Planned_build plan;
  // Without a graphic buffer there is nowhere to put sequences, so nothing is built and no failure
  // is raised.
  if (!plan_build_(graphic, plan)) return;
  switch (type) {
    case Sequence_update_type::create_or_update:
      graphic->create_or_update_sequences(graphic_buffer_, plan.symbol, build_world_width_(), cached_resolution_,
                                          plan.rotation, plan.anchor);
      break;
    case Sequence_update_type::scale_dependent:
      graphic->refresh_scale_dependent_sequences(graphic_buffer_, plan.symbol, build_world_width_(),
                                                 cached_resolution_, plan.rotation, plan.anchor);
      break;
    case Sequence_update_type::none:
      break;
  }
}

bool Graphics_layer::build_chunk_concurrently_(std::vector<Build_failure>& failures, double slice_start) {
  // A short queue is built one by one, as is any queue whose buffer has 16-bit indexes. The caller
  // then falls back to build_front_.
  if (pending_queue_.size() < concurrent_build_minimum || !graphic_buffer_ ||
      graphic_buffer_->buffer_type() == HAL::Buffer_type::index_16) {
    return false;
  }
  const std::size_t capacity = std::min(pending_queue_.size(), concurrent_chunk);
  // Shared with the helper messages, because a helper may start after this method has returned.
  const auto builds =
      std::make_shared<Concurrent_builds>(graphic_buffer_, build_world_width_(), cached_resolution_, capacity);
  // Posted with the first deferred build. Fewer helpers, or none, when no
  // worker is idle or a post fails: the builds are done here all the same.
  bool posted = false;
  // Helpers are posted only when there is a deferred build to make, so a chunk whose symbols all
  // build at once wakes no other thread.
  auto post_helpers = [&] {
    posted = true;
    Common::Queued_thread::Pool* pool = Dispatch_thread::thread_pool();
    for (int helper = 0; pool != nullptr && helper < build_helpers; ++helper) {
      try {
        auto message = std::make_shared<Build_helper_message>([builds] { builds->work(true); });
        Common::Queued_thread* thread = pool->get_thread(false);
        // No thread was to be had, so asking again for the remaining helpers is given up.
        if (thread == nullptr) break;
        thread->post_message(message);
      } catch (...) {
        break;
      }
    }
  };
  // Taken off the queue in its order while the slice lasts: the graphics
  // whose symbols do not build concurrently are built at once, the others
  // deferred.
  std::vector<Build_failure> own_failures;
  std::vector<std::size_t> failure_positions;
  // The first graphic is taken whatever the time, so a call that returns true has shortened the
  // queue and the caller's loop moves on.
  for (std::size_t taken = 0; taken < capacity && !pending_queue_.empty() &&
                              (taken == 0 || (seconds_now() - slice_start) * 1000 < slice_milliseconds);
       ++taken) {
    const std::size_t before = own_failures.size(), deferred = builds->size();
    build_front_(own_failures, builds.get());
    // Records how many builds had been deferred when this graphic failed, which is its place among
    // them in the merge below.
    if (own_failures.size() != before) failure_positions.push_back(deferred);
    if (!posted && builds->size() != deferred) post_helpers();
  }
  // Must come before the worker's own work: until the builds are closed, the worker would wait in
  // available_ for a build that only it can add.
  builds->close();
  builds->work(false);
  std::vector<std::pair<std::size_t, Build_failure>> deferred_failures;
  builds->finish(deferred_failures);
  // In queue order: a failure at once follows the deferred builds taken
  // before it.
  auto later = deferred_failures.begin();
  // If a graphic fails at once after two deferred builds, its position is 2. With deferred
  // failures at places 1 and 2, the order becomes 1, the immediate one, then 2, because only
  // places below 2 go ahead of it.
  for (std::size_t k = 0; k < own_failures.size(); ++k) {
    for (; later != deferred_failures.end() && later->first < failure_positions[k]; ++later) {
      failures.push_back(std::move(later->second));
    }
    failures.push_back(std::move(own_failures[k]));
  }
  for (; later != deferred_failures.end(); ++later) failures.push_back(std::move(later->second));
  return true;
}

std::shared_ptr<Symbol> Graphics_layer::query_symbol_for_graphic_(const std::shared_ptr<Graphic_2D>& graphic) {
  std::shared_ptr<Symbol> symbol;
  // The selection symbol wins for a selected graphic, then the graphic's own symbol, then the
  // renderer's. Null is returned when none of them gives one.
  if (graphic->selected() && selection_symbol_) {
    symbol = selection_symbol_;
  } else {
    symbol = graphic->query_symbol();
    if (!symbol && renderer_) symbol = renderer_->query_symbol(graphic);
  }
  if (!symbol) return nullptr;
  Map_binding_locker binding(self_());
  if (binding.locked()) {
    if (const auto& pipeline = binding.map()->vector_pipeline()) {
      // Resources are bound at each lookup, before the symbol is used for a build. An unbound
      // layer, or a map without a pipeline, returns the symbol without this step.
      pipeline->bind_symbol_resources(symbol, std::dynamic_pointer_cast<Graphics_layer>(shared_from_this()));
    }
  }
  return symbol;
}

Geometry::Point_2D Graphics_layer::transformation_anchor_(const std::shared_ptr<Symbol>& symbol) const {
  // A symbol other than a marker, a null one included, falls through to (0, 0).
  if (marker_anchor_mode_ == Marker_transformation_anchor::marker_offset) {
    if (const auto* marker = dynamic_cast<const Marker_symbol*>(symbol.get())) {
      return Geometry::Point_2D(static_cast<double>(marker->xoffset()), static_cast<double>(marker->yoffset()));
    }
  }
  return Geometry::Point_2D(0, 0);
}

Geometry::Point_2D Graphics_layer::transformation_anchor_(const std::shared_ptr<Graphic_2D>& graphic) {
  // Tested before the symbol is looked up, since the lookup may run the renderer and bind
  // resources for an anchor that would be (0, 0) anyway.
  if (!graphic || marker_anchor_mode_ != Marker_transformation_anchor::marker_offset) return Geometry::Point_2D(0, 0);
  return transformation_anchor_(query_symbol_for_graphic_(graphic));
}

void Graphics_layer::create_or_recreate_graphic_buffer_() {
  Layer_host* map = bound_map();
  if (graphic_buffer_) {
    // Pending updates and existing sequences belong to the old buffer, so they go before it is
    // cleared and replaced. This method schedules no rebuild itself.
    clear_pending_sequence_updates_();
    drop_all_sequences_();
    graphic_buffer_->clear_buffer();
    // After an overflow the replacement is created without indexes. The choice is stored in
    // buffer_type_, so it also holds for later buffers.
    if (graphic_buffer_->index_overflow()) buffer_type_ = HAL::Buffer_type::no_index;
    // The old buffer's GPU objects are destroyed on the GL thread.
    if (map != nullptr) map->queue_for_release(graphic_buffer_);
  }
  if (update_mode_ == Graphic_buffer_update_mode(1)) update_mode_ = Graphic_buffer_update_mode::deferred;
  // On OpenGL the mode is deferred whatever was set before.
  if (Common::get_graphics_API() == Common::Graphics_API::OpenGL) update_mode_ = Graphic_buffer_update_mode::deferred;
  // An unbound layer gets a buffer too, created with a null pipeline.
  graphic_buffer_ = Graphic_buffer::create(map != nullptr ? map->vector_pipeline() : nullptr, buffer_type_, update_mode_);
  graphic_buffer_->set_update_interval_ms(buffer_update_interval_ms);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
