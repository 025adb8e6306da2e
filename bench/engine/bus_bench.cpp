// A bus send to ten listeners: the cost every data change pays to refresh its views.
#include <benchmark/benchmark.h>

#include "shell/MessageManager.h"

namespace {

struct Counter {
  int calls = 0;
  void HandleMessage(const Message::MessageBody& body) {
    // Summing the parameter count makes the handler read the body it is given.
    calls += static_cast<int>(body.param.size());
  }
};

void BM_SendToTenListeners(benchmark::State& state) {
  auto& bus = Message::MessageManager::Instance();
  Counter counters[10];
  for (auto& c : counters) {
    bus.RegisterMessage(Message::MessageName::CurrentCoinsChanged,
                        Message::MessageDelegate::Bind(&c, &Counter::HandleMessage));
  }
  for (auto _ : state) {
    bus.SendMessage(Message::MessageName::CurrentCoinsChanged, {1});
  }
  benchmark::DoNotOptimize(counters[9].calls);
  // The delegates hold pointers to the stack counters while the bus is a shared instance that
  // outlives this call, so the name is cleared before the counters go.
  bus.RemoveMessageListener(Message::MessageName::CurrentCoinsChanged);
}
BENCHMARK(BM_SendToTenListeners);

void BM_SendWithoutListeners(benchmark::State& state) {
  auto& bus = Message::MessageManager::Instance();
  for (auto _ : state) {
    // This name gets no listener in this benchmark, so the loop times a send that has nobody to
    // call.
    bus.SendMessage(Message::MessageName::CreateEnemy);
  }
}
BENCHMARK(BM_SendWithoutListeners);

}  // namespace
