/*
 * Keeps the opens of each file and decides whether another may join them. Admit and Release change
 * the table under one mutex; DeletableLocked takes no lock, since WhileDeletable calls it with
 * that mutex already held.
 */
#include "kernel/share_table.h"

namespace hb::kernel {

ShareTable& ShareTable::Instance() {
  static ShareTable table;
  return table;
}

bool ShareTable::Compatible(const Open& held, const Open& wanted) {
  auto conflicts = [](const Open& doer, const Open& sharer) {
    return ((doer.access & GENERIC_READ) && !(sharer.share & FILE_SHARE_READ)) ||
           ((doer.access & GENERIC_WRITE) && !(sharer.share & FILE_SHARE_WRITE));
  };
  // An open that neither reads nor writes (one that only looks at the file)
  // takes no part in sharing, either way.
  if (held.access == 0 || wanted.access == 0) return true;
  // A reader that shares only reading refuses a later writer, even one that shares everything: the
  // check must pass both ways.
  return !conflicts(wanted, held) && !conflicts(held, wanted);
}

ShareTable::OpenId ShareTable::Admit(FileKey key, DWORD access, DWORD share) {
  // With neither bit set the access is 0, which conflicts with nothing, yet the share mode still
  // counts in DeletableLocked.
  Open wanted{access & (GENERIC_READ | GENERIC_WRITE), share};
  std::lock_guard lock(mutex_);
  std::map<OpenId, Open>& opens = files_[key];
  for (const auto& [id, held] : opens) {
    if (!Compatible(held, wanted)) return 0;
  }
  // Ids start at 1, so 0 is free to mean a refusal.
  OpenId id = next_++;
  opens.emplace(id, wanted);
  return id;
}

void ShareTable::Release(FileKey key, OpenId id) {
  std::lock_guard lock(mutex_);
  auto file = files_.find(key);
  if (file == files_.end()) return;
  file->second.erase(id);
  if (file->second.empty()) files_.erase(file);
}

bool ShareTable::DeletableLocked(FileKey key) const {
  auto file = files_.find(key);
  if (file == files_.end()) return true;
  for (const auto& [id, held] : file->second) {
    if (!(held.share & FILE_SHARE_DELETE)) return false;
  }
  return true;
}

}  // namespace hb::kernel
