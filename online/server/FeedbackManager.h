#pragma once
// online/server/FeedbackManager.h — the player-support chat: the records shown, the replies
// already known, their saved copy, the unread-reply mark and the sending of new messages.
//
// Init loads the saved chat (FeedbackMailRecords; an own message still "sending" from an earlier
// run becomes "failed") and asks the server whether a reply waits. RefreshRecord asks again; when
// one waits, the red point goes on (HasNewFeedbackReply) and every reply not yet known, by its
// timestamp and text, is appended and FeedbackRefresh sent. FeedbackMessage appends a "sending"
// record, saves and queues its send; the queue runs only in Update (the chat window calls it each
// frame), which hands each send to the engine's work queue: one frame later the message goes out,
// and when its fate is known (sent, refused, or no user id to send with: "failed") the record's
// status is saved and FeedbackMSGCallBack carries the record.
// The chat keeps its last kMaxRecords records, in memory and saved; once full, replies older
// than the oldest kept record count as seen. A saved text that cannot be read starts an empty
// chat (logged). The queue has a lock of its own (actions may come from any thread); everything
// else is main-thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "online/server/Client.h"
#include "shell/Singleton.h"

namespace DataBase::Manager {

struct FeedbackConstant {
  static constexpr const char* RECORD_STATUS_SENDING = "sending";
  static constexpr const char* RECORD_STATUS_SUCCEED = "succeed";
  static constexpr const char* RECORD_STATUS_FAILED = "failed";
  static constexpr const char* FEEBACK_MSG_SUCCEED = "succeed";
  static constexpr const char* MSG_TYPE_FEEDBACK = "feedback";
  static constexpr const char* MSG_TYPE_REPLY = "reply";
};

class FeedbackManager : public Utils::Singleton<FeedbackManager> {
 public:
  static constexpr std::size_t kMaxRecords = 200;

  void Init();
  const std::vector<Network::FeedbackRecord>& FeedbackRecords() const { return _feedbackRecords; }
  bool HasRedPoint() const;
  void ClearRedPoint();
  void RefreshRecord();
  Network::FeedbackRecord FeedbackMessage(const std::string& text);
  void Update();

  // Queues an action for the next Update; callable from any thread.
  void Enqueue(std::function<void()> action);

  ~FeedbackManager();

 protected:
  FeedbackManager();

 private:
  void FetchAllFeedbackRecords();
  bool IsCachedReplyRecord(const Network::FeedbackRecord& record) const;
  void Append(Network::FeedbackRecord record);
  void Save() const;
  void Finish(const Network::FeedbackRecord& sent, const char* status);

  std::vector<Network::FeedbackRecord> _feedbackRecords;
  std::vector<Network::FeedbackRecord> _cachedReplyRecords;
  std::vector<std::function<void()>> _executionQueue;
  std::mutex queueLock_;
  // Callbacks of requests and routines still under way check it: a reset manager is not called.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace DataBase::Manager

using DataBase::Manager::FeedbackConstant;
using DataBase::Manager::FeedbackManager;
