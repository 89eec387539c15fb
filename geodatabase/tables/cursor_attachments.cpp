// Cursor's attachment operations: forwarded to the attachment manager of the
// queried table with the current row's ids; without a manager they do
// nothing.
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/attachment.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

std::vector<Attachment> Cursor::get_attachments() const {
  if (!attachment_manager_) return std::vector<Attachment>();
  return attachment_manager_->get_attachments(get_id());
}

void Cursor::add_attachment(Attachment& attachment) {
  if (!attachment_manager_) return;
  if (command_->has_global_id()) {
    attachment_manager_->add_attachment(get_id(), get_global_id(), attachment);
  } else {
    attachment_manager_->add_attachment(get_id(), attachment);
  }
}

void Cursor::update_attachment(Attachment& attachment) {
  if (attachment_manager_) attachment_manager_->update_attachment(attachment);
}

void Cursor::delete_attachment(Attachment& attachment) {
  if (attachment_manager_) attachment_manager_->delete_attachment(get_id(), attachment);
}

void Cursor::mark_no_attachments() {
  if (attachment_manager_) attachment_manager_->mark_no_attachments(get_id());
}

bool Cursor::has_no_attachments() const {
  return !attachment_manager_ || attachment_manager_->has_no_attachments(get_id());
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
