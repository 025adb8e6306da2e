#include "shell/Singleton.h"

namespace Utils {

std::mutex& SingletonRegistry::Mutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::unique_ptr<SingletonRegistry::Entry>>& SingletonRegistry::Entries() {
  // Never destroyed by the runtime's exit order: ResetAll at exit destroys the instances in
  // reverse creation order instead.
  static std::vector<std::unique_ptr<Entry>> entries;
  static const struct AtExit {
    ~AtExit() { SingletonRegistry::ResetAll(); }
  } atExit;
  return entries;
}

void SingletonRegistry::Adopt(std::unique_ptr<Entry> entry) {
  std::lock_guard lock(Mutex());
  Entries().push_back(std::move(entry));
}

void SingletonRegistry::ResetAll() {
  // Pop one at a time outside the registry lock: a destructor may use another singleton.
  while (true) {
    std::unique_ptr<Entry> last;
    {
      std::lock_guard lock(Mutex());
      auto& entries = Entries();
      if (entries.empty()) return;
      last = std::move(entries.back());
      entries.pop_back();
    }
    last.reset();
  }
}

}  // namespace Utils
