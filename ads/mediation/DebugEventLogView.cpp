// The ad debug view and its controller.
#include "ads/mediation/DebugEventLogView.h"

#include "ads/mediation/VexoAdDebug.h"
#include "engine/engine.h"
#include "engine/ui/collider.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/widget.h"

using VexoAdsHelper::DebugEventLogManager;

namespace {

// The newest lines that fit the content box.
constexpr std::size_t kShownChars = 4000;

// "<color=Red>text</color>" lines as the label's colour tags.
std::string ToLabelTags(const std::string& text) {
  static const std::pair<const char*, const char*> kColours[] = {
      {"<color=Red>", "[FF5050]"}, {"<color=Green>", "[50D050]"}, {"<color=White>", "[FFFFFF]"}};
  std::string out = text;
  for (const auto& [from, to] : kColours) {
    // Each pass replaces one tag and searches again from the start. This ends because no
    // replacement contains the tag searched for.
    for (std::size_t at; (at = out.find(from)) != std::string::npos;)
      out.replace(at, std::string(from).size(), to);
  }
  // 8 is the length of "</color>". Every colour closes with the same tag, so one replacement
  // serves all three.
  for (std::size_t at; (at = out.find("</color>")) != std::string::npos;) out.replace(at, 8, "[-]");
  return out;
}

// Assigns the button's click action, replacing an earlier one; an empty handle leaves nothing to
// do.
void OnClick(const engine::Handle<engine::GameObject>& button, std::function<void()> action) {
  if (engine::GameObject* object = button.Get()) {
    engine::EventListener::Get(*object).onClick =
        [action = std::move(action)](engine::GameObject&) { action(); };
  }
}

void SetLabel(const engine::Handle<engine::GameObject>& object, const std::string& text) {
  if (engine::GameObject* o = object.Get()) {
    if (auto* label = o->GetComponent<engine::Label>()) label->SetText(text);
  }
}

// A drop-down with its items; its first child's label shows the choice.
void FillDropdown(const engine::Handle<engine::GameObject>& object, std::vector<std::string> items,
                  std::function<void(const std::string&)> onChange) {
  engine::GameObject* o = object.Get();
  if (o == nullptr) return;
  auto* list = o->GetComponent<engine::PopupList>();
  if (list == nullptr) return;
  list->items = std::move(items);
  // The callback keeps a handle instead of the raw pointer and looks the object up at each change,
  // so a destroyed drop-down is skipped.
  engine::Handle<engine::GameObject> handle(o);
  list->onChange = [handle, onChange = std::move(onChange)](const std::string& value) {
    if (engine::GameObject* owner = handle.Get(); owner && !owner->Children().empty()) {
      if (auto* label = owner->Children().front()->GetComponent<engine::Label>()) {
        label->SetText(value);
      }
    }
    onChange(value);
  };
  // Set last, so that the items and the callback are already in place when the choice changes.
  list->SetValue("all");
}

}  // namespace

// ==== the view ===================================================================================

void DebugEventLogView::Start() {
  DebugEventLogManager& log = DebugEventLogManager::Instance();
  engine::Handle<DebugEventLogView> self(this);
  // The log manager is shared and can outlast this view, so the listener goes through a handle.
  // The id is kept so that OnDestroy can remove the listener.
  listener_ = log.LogUpdateEvents.Add([self](VexoMonetizationAdsFormat) {
    if (DebugEventLogView* view = self.Get()) view->ShowFilteredLogs();
  });
  FillDropdown(_statusDropdown, log.GetStatusList(), [this](const std::string& value) {
    selectedStatus = value;
    ShowFilteredLogs();
  });
  FillDropdown(_platformDropdown, log.GetPlatformList(), [this](const std::string& value) {
    selectedPlatform = value;
    ShowFilteredLogs();
  });
  OnClick(_logButton, [this] {
    // Shows the whole log of the current type, without the status and platform filters. The next
    // log event or filter change brings the filtered text back.
    const auto& logs = DebugEventLogManager::Instance().Logs();
    auto it = logs.find(adType);
    Show(it == logs.end() ? std::string() : it->second);
  });
  OnClick(_configButton,
          [this] { Show(DebugEventLogManager::Instance().GetMonetizationAdsConfig(adType)); });
  OnClick(_toggleTypeButton, [this] {
    // Steps through the format values 0 to 3 and wraps: from 3, (3 + 1) % 4 gives 0. The 4 must
    // match the number of formats.
    adType = static_cast<VexoMonetizationAdsFormat>((static_cast<int>(adType) + 1) % 4);
    SetLabel(adTypeText, "Type:" + ToString(adType));
    ShowFilteredLogs();
  });
  OnClick(_clearLogButton, [this] { DebugEventLogManager::Instance().ClearLogs(adType); });
  OnClick(_closeButton, [] { DebugEventLogController::DismissDebugView(); });
  SetLabel(adTypeText, "Type:" + ToString(adType));
  ShowFilteredLogs();
}

void DebugEventLogView::OnDestroy() {
  DebugEventLogManager::Instance().LogUpdateEvents.Remove(listener_);
}

void DebugEventLogView::ShowFilteredLogs() {
  Show(DebugEventLogManager::Instance().GetLogs(adType, selectedStatus, selectedPlatform));
}

void DebugEventLogView::Show(const std::string& text) {
  std::string tail = text;
  if (tail.size() > kShownChars) {
    // Keeps the newest text: of 4500 characters the first 500 go, and then everything up to the
    // next blank line, so that the view does not open in the middle of an entry. Colour tags are
    // converted after the cut, so the limit counts the log's own characters.
    tail = tail.substr(tail.size() - kShownChars);
    tail = tail.substr(std::min(tail.size(), tail.find("\n\n") + 2));
  }
  SetLabel(_contentText, ToLabelTags(tail));
}

// Reads the text back from the label, so it is already cut and carries the label's colour tags; it
// is empty when the label is gone.
std::string DebugEventLogView::ShownText() const {
  engine::GameObject* o = _contentText.Get();
  auto* label = o ? o->GetComponent<engine::Label>() : nullptr;
  return label ? label->Text() : std::string();
}

// ==== the controller =============================================================================

engine::Handle<engine::GameObject>& DebugEventLogController::debugView() {
  // One handle shared by all the controller's functions. It also tells whether a view is open, as
  // it gives null once the object is destroyed.
  static engine::Handle<engine::GameObject> view;
  return view;
}

void DebugEventLogController::ShowDebugView() {
  if (debugView().Get() != nullptr) return;
  DebugEventLogManager::EnableDebugLog();
  // The registration comes before the layout is built, so that the component and its fields are
  // known by name when the layout needs them.
  engine::ComponentRegistry::Instance()
      .Register<DebugEventLogView>("DebugEventLogView")
      .Field("_statusDropdown", &DebugEventLogView::_statusDropdown)
      .Field("_platformDropdown", &DebugEventLogView::_platformDropdown)
      .Field("_contentText", &DebugEventLogView::_contentText)
      .Field("_closeButton", &DebugEventLogView::_closeButton)
      .Field("_logButton", &DebugEventLogView::_logButton)
      .Field("_configButton", &DebugEventLogView::_configButton)
      .Field("_toggleTypeButton", &DebugEventLogView::_toggleTypeButton)
      .Field("_clearLogButton", &DebugEventLogView::_clearLogButton)
      .Field("adTypeText", &DebugEventLogView::adTypeText);
  // Under the UI root, so that it is drawn and hit like the windows (above them by its depth).
  engine::Engine& engine = engine::Engine::Current();
  engine::GameObject* view =
      engine::Layouts::InstantiateResource("UIPrefab/DebugEventLogView", engine.Find("UIRoot"));
  // The handle is still empty here, so a later call tries again; the debug log stays enabled.
  if (view == nullptr) return;
  view->SetLocalPosition({0.0f, 0.0f, 0.0f});
  view->SetLocalScale({1.0f, 1.0f, 1.0f});
  debugView() = engine::Handle<engine::GameObject>(view);
}

void DebugEventLogController::DismissDebugView() {
  if (engine::GameObject* view = debugView().Get()) engine::Engine::Current().Destroy(view);
  // Cleared at once, so that ShowDebugView can open a new view without depending on when the old
  // one is really destroyed.
  debugView() = {};
}

bool DebugEventLogController::ProvidePrettyPrintMonetizationAdsConfigJson(
    VexoMonetizationAdsFormat format, std::string json) {
  return DebugEventLogManager::Instance().SetAdConfigWithPrettyPrintJson(format, std::move(json));
}

// Null when no view is open or its object lacks the component, so callers must check.
DebugEventLogView* DebugEventLogController::View() {
  engine::GameObject* view = debugView().Get();
  return view ? view->GetComponent<DebugEventLogView>() : nullptr;
}
