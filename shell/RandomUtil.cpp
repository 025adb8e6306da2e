#include "shell/RandomUtil.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "shell/Debugger.h"

namespace {

std::mutex& SeedMutex() {
  static std::mutex mutex;
  return mutex;
}

// Read without the lock on every draw: with no source (the game) no lock is taken.
std::atomic<bool>& HasSeedSource() {
  static std::atomic<bool> has{false};
  return has;
}

std::function<uint32_t()>& SeedSource() {
  static std::function<uint32_t()> source;
  return source;
}

}  // namespace

void RandomUtil::SetSeedSourceForTests(std::function<uint32_t()> source) {
  std::lock_guard lock(SeedMutex());
  HasSeedSource().store(static_cast<bool>(source), std::memory_order_release);
  SeedSource() = std::move(source);
}

std::mt19937 RandomUtil::NewGenerator() {
  if (HasSeedSource().load(std::memory_order_acquire)) {
    std::lock_guard lock(SeedMutex());
    if (SeedSource()) return std::mt19937(SeedSource()());
  }
  thread_local std::random_device device;
  std::seed_seq seeds{device(), device(), device(), device()};
  return std::mt19937(seeds);
}

std::mt19937& RandomUtil::Generator(std::optional<std::mt19937>& own) {
  if (HasSeedSource().load(std::memory_order_acquire)) return own.emplace(NewGenerator());
  // Seeded once per thread from the system's entropy, then drawn from for good.
  thread_local std::mt19937 shared = NewGenerator();
  return shared;
}

std::optional<int32_t> RandomUtil::GetRandomNumberByWeight(const std::vector<RandomObject>& list) {
  int64_t sum = 0;
  int64_t positiveSum = 0;
  for (const auto& entry : list) {
    sum += entry.weight;
    if (entry.weight > 0) positiveSum += entry.weight;
  }
  if (sum < 1) {
    Utils::Debugger::LogError("RandomUtil.GetRandomNumberByWeight : the weights sum to " +
                              std::to_string(sum) + ", nothing to pick");
    return std::nullopt;
  }
  // The same odds as drawing an index below `sum` in a shuffled list where each entry stands
  // `weight` times: every position of a uniform shuffle holds entry i with odds w_i / positiveSum.
  std::optional<std::mt19937> own;
  std::mt19937& generator = Generator(own);
  int64_t r = std::uniform_int_distribution<int64_t>(0, positiveSum - 1)(generator);
  for (const auto& entry : list) {
    if (entry.weight <= 0) continue;
    if (r < entry.weight) return entry.number;
    r -= entry.weight;
  }
  return std::nullopt;  // not reached: r < positiveSum
}

int32_t RandomUtil::GetRandomNumber(int32_t minNumber, int32_t maxNumber) {
  if (minNumber > maxNumber) {
    throw std::invalid_argument("RandomUtil.GetRandomNumber : minNumber is greater than maxNumber");
  }
  if (minNumber == maxNumber) return minNumber;
  std::optional<std::mt19937> own;
  std::mt19937& generator = Generator(own);
  return std::uniform_int_distribution<int32_t>(minNumber, maxNumber - 1)(generator);
}

int32_t RandomUtil::GetIntRandom(int32_t min, int32_t max) {
  if (min > max) {
    throw std::invalid_argument("RandomUtil.GetIntRandom : min is greater than max");
  }
  std::optional<std::mt19937> own;
  std::mt19937& generator = Generator(own);
  return std::uniform_int_distribution<int32_t>(min, max)(generator);
}

bool RandomUtil::IsInRate(int32_t rate) {
  std::optional<std::mt19937> own;
  std::mt19937& generator = Generator(own);
  int32_t r = std::uniform_int_distribution<int32_t>(0, 99)(generator);
  return r < rate;
}

bool RandomUtil::IsInChance(float chance) {
  std::optional<std::mt19937> own;
  std::mt19937& generator = Generator(own);
  // 24 random bits make every float of [0, 1) with a step of 2^-24; 1 itself is never drawn.
  const float r = static_cast<float>(generator() >> 8) * 0x1.0p-24f;
  return r < chance;
}

std::string RandomUtil::GenerateRandomString(int32_t length) {
  std::string text;
  if (length <= 0) return text;
  std::optional<std::mt19937> own;
  std::mt19937& generator = Generator(own);
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  text.reserve(static_cast<std::size_t>(length));
  for (int32_t i = 0; i < length; ++i) text.push_back(kAlphabet[pick(generator)]);
  return text;
}
