#pragma once
// ads/mediation/VexoAdsEvent.h — a multicast callback list whose adding and removing is safe
// against other threads and against handlers that add or remove while it fires (each firing
// calls a snapshot: removed handlers are skipped, added ones wait for the next firing).

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace VexoAdsHelper {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id for Remove.
  int Add(Handler handler) {
    std::lock_guard lock(mutex_);
    const int id = next_++;
    handlers_[id] = std::move(handler);
    return id;
  }
  void Remove(int id) {
    std::lock_guard lock(mutex_);
    handlers_.erase(id);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  void operator()(Args... args) const {
    std::vector<std::pair<int, Handler>> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot.assign(handlers_.begin(), handlers_.end());
    }
    for (const auto& [id, handler] : snapshot) {
      bool live;
      {
        std::lock_guard lock(mutex_);
        live = handlers_.contains(id);
      }
      if (live && handler) handler(args...);
    }
  }

 private:
  mutable std::mutex mutex_;
  std::map<int, Handler> handlers_;
  int next_ = 1;
};

}  // namespace VexoAdsHelper
