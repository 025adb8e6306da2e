/*
 * Keeps two lists in step: the chat as shown, and the replies in it, against which fetched replies
 * are compared. Records enter through Append, from the saved text, from a fetch or from the
 * player, and Save writes the chat back after a change. A sent message passes through the queue,
 * Update and a one-frame routine before its request starts, and Finish then settles its status.
 * Request callbacks and routines outlive the calls that start them, so they hold a weak reference
 * to alive_ and test it before touching the manager.
 */
#include "online/server/FeedbackManager.h"

#include <algorithm>

#include "data/store/CommonDataHanadler.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "online/server/DeviceCommonInfo.h"
#include "online/server/NetworkConfigLoader.h"
#include "shell/MessageManager.h"
#include "shell/TimeUtils.h"

namespace DataBase::Manager {

namespace {

using Network::FeedbackRecord;
using Json = nlohmann::ordered_json;

// Reads as much as it can: text that is not a JSON array gives no records, an element without a
// whole-number timestamp is dropped, and a missing or non-text field becomes an empty string.
std::vector<FeedbackRecord> ParseRecords(const std::string& text) {
  std::vector<FeedbackRecord> records;
  auto json = engine::ParseJson(text);
  if (!json || !json->is_array()) {
    engine::Log::Warning("FeedbackManager: the saved chat is unreadable; starting an empty chat");
    return records;
  }
  for (const Json& item : *json) {
    auto stamp = item.is_object() ? item.find("timestamp") : item.end();
    if (!item.is_object() || stamp == item.end() || !stamp->is_number_integer()) continue;
    auto text = [&](const char* key) {
      auto it = item.find(key);
      return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    records.push_back(
        {text("message"), stamp->get<int64_t>(), text("message_type"), text("record_status")});
  }
  return records;
}

// The status is left out because a fetched reply has its own overwritten before it is cached. The
// type needs no test, as both sides are already known to be replies.
bool SameReply(const FeedbackRecord& a, const FeedbackRecord& b) {
  return a.timestamp == b.timestamp && a.message == b.message;
}

}  // namespace

FeedbackManager::FeedbackManager() = default;

FeedbackManager::~FeedbackManager() {
  *alive_ = false;
}

void FeedbackManager::Init() {
  const std::string saved = CommonDataHanadler::Instance().FeedbackMailRecords();
  // With nothing saved, the lists in memory stay as they are.
  if (!saved.empty()) {
    _feedbackRecords.clear();
    _cachedReplyRecords.clear();
    for (FeedbackRecord& record : ParseRecords(saved)) {
      if (record.message_type == FeedbackConstant::MSG_TYPE_REPLY) {
        // Copied into the cache before the record is moved away below; Append then trims both
        // lists.
        _cachedReplyRecords.push_back(record);
      } else if (record.record_status == FeedbackConstant::RECORD_STATUS_SENDING) {
        // Never confirmed in its run.
        record.record_status = FeedbackConstant::RECORD_STATUS_FAILED;
      }
      Append(std::move(record));
    }
  }
  // Comes after the load, so that fetched replies are compared with the saved ones and not
  // appended twice.
  RefreshRecord();
}

bool FeedbackManager::HasRedPoint() const {
  return CommonDataHanadler::Instance().HasNewFeedbackReply();
}

void FeedbackManager::ClearRedPoint() {
  CommonDataHanadler::Instance().SetHasNewFeedbackReply(false);
}

void FeedbackManager::RefreshRecord() {
  if (GameConfig::Network::PlaysOffline()) return;  // the saved chat is all there is
  std::weak_ptr<bool> alive = alive_;
  Network::Client::FeedbackRefreshRecord(
      CommonDataHanadler::Instance().UserID(),
      [this, alive](const Network::FeedbackRefreshRecordOutput& output) {
        // The alive test must come first, since this may no longer exist. An answer without a red
        // point leaves a mark already set; ClearRedPoint takes it off.
        if (alive.expired() || !output.IsRedPoint()) return;
        CommonDataHanadler::Instance().SetHasNewFeedbackReply(true);
        FetchAllFeedbackRecords();
      },
      nullptr);
}

void FeedbackManager::FetchAllFeedbackRecords() {
  if (GameConfig::Network::PlaysOffline()) return;
  std::weak_ptr<bool> alive = alive_;
  Network::Client::FeedbackAllRecord(
      CommonDataHanadler::Instance().UserID(),
      [this, alive](const Network::FeedbackAllRecordOutput& output) {
        if (alive.expired()) return;
        auto records = output.FeedbackRecords();
        if (!records) return;
        bool added = false;
        for (FeedbackRecord& record : *records) {
          if (record.message_type != FeedbackConstant::MSG_TYPE_REPLY) continue;
          // Each accepted reply is cached at once, so a duplicate later in the same answer is
          // caught here too.
          if (IsCachedReplyRecord(record)) continue;
          record.record_status = FeedbackConstant::RECORD_STATUS_SUCCEED;
          _cachedReplyRecords.push_back(record);
          Append(std::move(record));
          added = true;
        }
        if (!added) return;
        Message::MessageManager::Instance().SendMessage(Message::MessageName::FeedbackRefresh);
        Save();
      },
      nullptr);
}

// For example, with 200 records and a front timestamp of 5000, a reply stamped 4000 counts as
// known without a search, while one stamped 5000 is still looked up. Without this rule a reply
// that had been trimmed away could return at the end of the chat.
bool FeedbackManager::IsCachedReplyRecord(const FeedbackRecord& record) const {
  // A full chat has dropped its oldest records: replies from before them were seen long ago.
  if (_feedbackRecords.size() >= kMaxRecords &&
      record.timestamp < _feedbackRecords.front().timestamp) {
    return true;
  }
  return std::any_of(_cachedReplyRecords.begin(), _cachedReplyRecords.end(),
                     [&](const FeedbackRecord& cached) { return SameReply(cached, record); });
}

// Adding record 201 erases the range from begin to end - 200, which is the first record. Adding or
// erasing can invalidate references to elements, so callers must not keep any across a call.
void FeedbackManager::Append(FeedbackRecord record) {
  _feedbackRecords.push_back(std::move(record));
  if (_feedbackRecords.size() > kMaxRecords) {
    _feedbackRecords.erase(_feedbackRecords.begin(),
                           _feedbackRecords.end() - static_cast<std::ptrdiff_t>(kMaxRecords));
  }
  // The cache only needs the replies a fetch can still meet.
  if (_cachedReplyRecords.size() > kMaxRecords) {
    _cachedReplyRecords.erase(_cachedReplyRecords.begin(),
                              _cachedReplyRecords.end() - static_cast<std::ptrdiff_t>(kMaxRecords));
  }
}

// Returns a copy that still says "sending"; the outcome arrives later through Finish. Saving
// before the send means a run that ends early leaves the message on record, for Init to mark as
// failed.
FeedbackRecord FeedbackManager::FeedbackMessage(const std::string& text) {
  FeedbackRecord record{text, TimeUtils::GetCurrentUTCMilliSeconds(),
                        FeedbackConstant::MSG_TYPE_FEEDBACK,
                        FeedbackConstant::RECORD_STATUS_SENDING};
  Append(record);
  Save();
  std::weak_ptr<bool> alive = alive_;
  Enqueue([this, alive, record] {
    if (alive.expired()) return;
    // The lambda captures nothing and takes its values as parameters, because a coroutine keeps
    // its parameters in its own frame, whereas captures would die with the temporary lambda at the
    // first suspension.
    engine::Engine::Current().PostRoutine([](FeedbackManager* self, std::weak_ptr<bool> alive,
                                             FeedbackRecord record) -> engine::Routine {
      co_await engine::NextFrame();
      // Tested again because the manager may have gone during the frame just waited.
      if (alive.expired()) co_return;
      const std::string userId = CommonDataHanadler::Instance().UserID();
      if (userId.empty() || GameConfig::Network::PlaysOffline()) {
        // Nothing is sent without a user id or a server; the player still learns the outcome.
        self->Finish(record, FeedbackConstant::RECORD_STATUS_FAILED);
        co_return;
      }
      Network::Client::FeedbackMessage(
          userId, Network::Base::DeviceCommonInfoFetcher::DeviceModel(), record.message,
          [self, alive, record](const Network::FeedbackMessageOutput& output) {
            if (alive.expired()) return;
            const auto state = output.FeedbackStatus();
            // A missing state or any other text counts as failed, even though the request itself
            // succeeded.
            self->Finish(record, state && *state == FeedbackConstant::FEEBACK_MSG_SUCCEED
                                     ? FeedbackConstant::RECORD_STATUS_SUCCEED
                                     : FeedbackConstant::RECORD_STATUS_FAILED);
          },
          [self, alive, record](const Network::NetworkError&) {
            if (alive.expired()) return;
            self->Finish(record, FeedbackConstant::RECORD_STATUS_FAILED);
          });
    }(this, alive, record));
  });
  return record;
}

// Searches from the newest record and only among those still "sending", so two identical messages
// with the same timestamp are settled one by one. If the record has been trimmed away, the list
// stays unchanged but the callback message still carries the outcome.
void FeedbackManager::Finish(const FeedbackRecord& sent, const char* status) {
  FeedbackRecord decided = sent;
  decided.record_status = status;
  // The record is found again by what it holds: the list may have moved on since.
  auto it = std::find_if(_feedbackRecords.rbegin(), _feedbackRecords.rend(),
                         [&](const FeedbackRecord& r) {
                           return r.timestamp == sent.timestamp && r.message == sent.message &&
                                  r.message_type == sent.message_type &&
                                  r.record_status == FeedbackConstant::RECORD_STATUS_SENDING;
                         });
  if (it != _feedbackRecords.rend()) it->record_status = status;
  Message::MessageManager::Instance().SendMessage(Message::MessageName::FeedbackMSGCallBack,
                                                  {decided});
  Save();
}

void FeedbackManager::Enqueue(std::function<void()> action) {
  std::lock_guard lock(queueLock_);
  _executionQueue.push_back(std::move(action));
}

void FeedbackManager::Update() {
  // Taken out under the lock and run outside it, so an action may queue the next one.
  std::vector<std::function<void()>> actions;
  {
    std::lock_guard lock(queueLock_);
    // The swap leaves the queue empty, so an action queued while these run waits for the next
    // Update.
    actions.swap(_executionQueue);
  }
  for (auto& action : actions) action();
}

// The reply cache is not written separately, as Init rebuilds it from the records of type "reply".
void FeedbackManager::Save() const {
  Json list = Json::array();
  for (const FeedbackRecord& r : _feedbackRecords) {
    list.push_back(Json{{"message", r.message},
                        {"timestamp", r.timestamp},
                        {"message_type", r.message_type},
                        {"record_status", r.record_status}});
  }
  // With the replace handler, invalid UTF-8 in a message becomes the replacement character; by
  // default dump would throw and the chat would not be saved.
  CommonDataHanadler::Instance().SetFeedbackMailRecords(
      list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace DataBase::Manager
