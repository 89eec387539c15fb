// Sequence_visitor: what a graphic buffer's visit hands its sequences to, in
// draw order. GL thread.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Map_renderer {

class Graphic_buffer;
class Sequence;

class Sequence_visitor {
 public:
  virtual ~Sequence_visitor() = default;
  // False skips the buffer's sequences.
  virtual bool begin(const std::shared_ptr<Graphic_buffer>& buffer) = 0;
  // False stops the walk.
  virtual bool visit(const std::shared_ptr<Sequence>& sequence) = 0;
  virtual void end() = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
