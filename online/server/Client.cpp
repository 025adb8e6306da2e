#include "online/server/Client.h"

#include <utility>

namespace {

std::shared_ptr<Client::Transport>& CurrentTransport() {
  static std::shared_ptr<Client::Transport> transport;
  return transport;
}

}  // namespace

void Client::SyncTime(SyncTimeSuccess success, Failure failure) {
  if (auto transport = CurrentTransport())
    transport->SyncTime(std::move(success), std::move(failure));
}

void Client::SetTransport(std::shared_ptr<Transport> transport) {
  CurrentTransport() = std::move(transport);
}
