#pragma once
// server/EventStore.h — the event collector's table: one row an uploaded event.
//
// A batch is stored in one transaction, and the answer that tells the game it was delivered is
// sent only after that commit. An event already stored (same kind, customer, time, number and
// name) is skipped, so a batch sent again after a lost answer adds nothing twice.
// Not here: deciphering the upload (EventRoutes.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/ServerDb.h"

namespace server {

class EventStore {
 public:
  explicit EventStore(ServerDb& db) : db_(db) {}
  bool EnsureSchema(std::string* error);

  struct Stored {
    int stored = 0;
    int duplicates = 0;
  };
  // Stores every element of the batch's "events" under `kind`; false (nothing stored) on a
  // database error.
  bool StoreBatch(const std::string& kind, const nlohmann::ordered_json& batch, Stored* result,
                  std::string* error);

  struct Filter {
    std::string user;   // empty: any user
    std::string name;   // empty: any event name
    std::string since;  // empty: from the start; else events whose time is at or after it
  };
  // One object per event, oldest first: {"kind", "name", "user", "session", "time", "event"}.
  std::vector<nlohmann::ordered_json> Query(const Filter& filter, std::string* error);

 private:
  ServerDb& db_;
};

}  // namespace server
