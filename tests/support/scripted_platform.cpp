/*
 * Stands in for the windowing platform in tests: each question put to the user takes its answer
 * from the front of a queue filled beforehand, and the calls leave records a test can read
 * afterwards. Answers are consumed strictly in order, so a test must queue them in the order the
 * shell will ask. The journal gives one sequence across most kinds of call, while the typed lists
 * keep the details of each kind. Background work and posted tasks run inline unless held, in which
 * case RunHeldWork drains them. RunEventLoop feeds queued user actions to the events object given
 * to CreateMainWindow, so that call has to come first for them to have an effect.
 */
#include "support/scripted_platform.h"

#include <stdexcept>
#include <thread>

#include "app/display_list_picture.h"

namespace quilmora::platform {
namespace {

const char* IconWord(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return "information";
    case MessageIcon::Exclamation: return "exclamation";
    case MessageIcon::Stop: return "stop";
    case MessageIcon::Question: return "question";
  }
  return "?";
}

const char* AlertWord(AlertKind kind) {
  switch (kind) {
    case AlertKind::Information: return "information";
    case AlertKind::Exclamation: return "exclamation";
    case AlertKind::Stop: return "stop";
  }
  return "?";
}

const char* ButtonsWord(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return " ok";
    case MessageButtons::YesNo: return " yesno";
    case MessageButtons::YesNoDefaultNo: return " yesno-default-no";
  }
  return " ?";
}

// Both handles differ from 0, the cursor's initial value, so SetCursor can journal 0 or another
// unknown handle as "cursor none".
constexpr CursorHandle kArrowHandle = 1;
constexpr CursorHandle kWaitHandle = 2;
constexpr WindowId kMainWindowId = 1;

}  // namespace

// The script owns a copy of the values and replaces the whole record, so fields the test left at
// their defaults overwrite what the dialog was filled with.
void ScriptedPlatform::AnswerDialogOk(TransferRecord values) {
  AnswerDialog([values = std::move(values)](const DialogTemplate&, TransferRecord& record) {
    record = values;
    return kButtonOk;
  });
}

void ScriptedPlatform::AnswerDialogCancel() {
  AnswerDialog([](const DialogTemplate&, TransferRecord&) { return kButtonCancel; });
}

bool ScriptedPlatform::MenuChecked(int commandId) const {
  auto it = checks_.find(commandId);
  return it != checks_.end() && it->second;
}

// Clears only what was recorded. Queued answers and actions, menu checks, settings, held work and
// the counters stay, so a test can clear between two steps of one scenario.
void ScriptedPlatform::ClearJournal() {
  journal_.clear();
  messages_.clear();
  dialogs_.clear();
  drawn_.clear();
  fileFilters_.clear();
  saveDialogs_.clear();
  saveProposals_.clear();
  pictures_.clear();
  progress_.clear();
  pictureNotes_.clear();
}

ClientSize ScriptedPlatform::GetClientSize(WindowId) { return clientSize_; }

void ScriptedPlatform::DrawText(WindowId window, int x, int y, std::string_view text) {
  drawn_.push_back({window, x, y, std::string(text), false, {}});
  journal_.push_back("draw " + std::to_string(x) + "," + std::to_string(y) + " " + std::string(text));
}

// The path is also stored apart, because it cannot be told from the prefix once the two are
// joined.
void ScriptedPlatform::DrawStatusLine(WindowId window, int x, int y, std::string_view prefix,
                                      std::string_view path) {
  const std::string text = std::string(prefix) + std::string(path);
  drawn_.push_back({window, x, y, text, true, std::string(path)});
  journal_.push_back("line " + std::to_string(x) + "," + std::to_string(y) + " " + text);
}

void ScriptedPlatform::FillWhite(WindowId, const Rect& rect) {
  journal_.push_back("fill " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                     std::to_string(rect.right) + "," + std::to_string(rect.bottom));
}

CursorHandle ScriptedPlatform::LoadCursor(CursorKind kind) {
  return kind == CursorKind::Wait ? kWaitHandle : kArrowHandle;
}

void ScriptedPlatform::SetCursor(CursorHandle cursor) {
  cursor_ = cursor;
  journal_.push_back(cursor == kWaitHandle ? "cursor wait" : cursor == kArrowHandle ? "cursor arrow" : "cursor none");
}

// A queued answer is taken even by a plain Ok message, so a message shown before a question uses
// up the answer meant for that question. With an empty queue, an Ok message answers itself.
int ScriptedPlatform::MessageBox(WindowId owner, std::string_view text, std::string_view caption,
                                 MessageIcon icon, MessageButtons buttons) {
  int answer = kButtonOk;
  if (!messageAnswers_.empty()) {
    answer = messageAnswers_.front();
    messageAnswers_.pop_front();
  } else if (buttons != MessageButtons::Ok) {
    throw std::logic_error("unscripted question: " + std::string(text));
  }
  messages_.push_back({owner, std::string(text), std::string(caption), icon, buttons, answer});
  journal_.push_back(std::string("message ") + IconWord(icon) + ButtonsWord(buttons) + " [" +
                     std::string(caption) + "] " + std::string(text));
  return answer;
}

void ScriptedPlatform::AlertBeep(AlertKind kind) { journal_.push_back(std::string("beep ") + AlertWord(kind)); }

// The override wins even after the main window has closed.
WindowId ScriptedPlatform::ActiveWindow() {
  if (activeOverride_) return *activeOverride_;
  return closed_ ? kNoWindow : mainWindow_;
}

// The buffer carries the filter in and the chosen path out. On Cancel it still holds the filter.
bool ScriptedPlatform::FileOpenDialog(WindowId, std::string& buffer) {
  fileFilters_.push_back(buffer);
  journal_.push_back("file-dialog " + buffer);
  if (fileAnswers_.empty()) throw std::logic_error("unscripted file dialog with filter " + buffer);
  std::optional<std::string> answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  if (!answer) return false;
  buffer = *answer;
  return true;
}

void ScriptedPlatform::ChangeDialog(const TransferRecord& values) {
  journal_.push_back("dialog-change");
  if (observer_ != nullptr) observer_->OnDialogChanged(values);
}

// Observed dialogs can nest: the outer observer is put back by a destructor, so it returns even
// when the script throws and ChangeDialog never reaches an observer whose dialog has ended.
int ScriptedPlatform::RunObservedDialog(const DialogTemplate& dialog, WindowId owner, TransferRecord& record,
                                        DialogObserver& observer) {
  DialogObserver* outer = observer_;
  observer_ = &observer;
  struct Restore {
    ScriptedPlatform& platform;
    DialogObserver* outer;
    ~Restore() { platform.observer_ = outer; }
  } restore{*this, outer};
  return RunModalDialog(dialog, owner, record);
}

// The script is taken off the queue before it runs, so a dialog opened from inside it gets the
// next script. That inner dialog is also recorded first, since recording happens on return.
int ScriptedPlatform::RunModalDialog(const DialogTemplate& dialog, WindowId owner, TransferRecord& record) {
  if (dialogAnswers_.empty()) throw std::logic_error("unscripted dialog " + dialog.name);
  DialogScript script = std::move(dialogAnswers_.front());
  dialogAnswers_.pop_front();
  // One copy keeps the record as first shown and the script edits the other, so the caller's
  // record changes only on Ok.
  TransferRecord shown = record;
  TransferRecord working = record;
  ++openDialogs_;
  int result = 0;
  try {
    result = script(dialog, working);
  } catch (...) {
    // Without this, pictures shown after a failed script would still count as shown under a
    // dialog.
    --openDialogs_;
    throw;
  }
  --openDialogs_;
  if (result == kButtonOk) record = working;
  else result = kButtonCancel;
  dialogs_.push_back({dialog.name, owner, std::move(shown), result, record, dialog.focusId});
  journal_.push_back("dialog " + dialog.name + (result == kButtonOk ? " ok" : " cancel"));
  return result;
}

bool ScriptedPlatform::FileSaveDialog(WindowId, std::string_view title, const std::vector<std::string>& filters,
                                      std::string& path) {
  std::string joined;
  for (const std::string& filter : filters) joined += (joined.empty() ? "" : "|") + filter;
  saveDialogs_.push_back(joined);
  saveProposals_.push_back(path);
  journal_.push_back("save-dialog " + std::string(title));
  if (saveAnswers_.empty()) throw std::logic_error("unscripted save dialog " + std::string(title));
  std::optional<std::string> answer = std::move(saveAnswers_.front());
  saveAnswers_.pop_front();
  if (!answer) return false;
  path = *answer;
  return true;
}

void ScriptedPlatform::ShowPicture(WindowId, std::shared_ptr<const PictureSource> source, std::string_view note) {
  // The list must be found before the source is moved into the record, which leaves the pointer
  // empty.
  std::shared_ptr<const picture::DisplayList> list = DisplayListOf(source);
  pictures_.push_back({std::move(source), std::move(list), std::string(note), openDialogs_ > 0});
}

void ScriptedPlatform::ShowPictureNote(WindowId, std::string_view note) { pictureNotes_.emplace_back(note); }

void ScriptedPlatform::RunInBackground(std::function<void()> work) {
  if (hold_) {
    held_.push_back(std::move(work));
    return;
  }
  ++workRun_;
  work();
}

// When not held, the task runs on the calling thread before this returns.
void ScriptedPlatform::PostToEventLoop(std::function<void()> task) {
  if (!hold_) {
    task();
    return;
  }
  const std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(task));
}

// With work A held, whose posted task starts work B, the first pass runs A and the task, the
// second runs B, and the result is 2. Holding must stay on meanwhile: otherwise B would run inline
// and not be counted here.
std::size_t ScriptedPlatform::RunHeldWork() {
  std::size_t run = 0;
  for (;;) {
    if (!held_.empty()) {
      std::function<void()> work = std::move(held_.front());
      held_.pop_front();
      ++workRun_;
      ++run;
      // Joining at once keeps the pieces of work one after another, though off the calling thread.
      std::thread(std::move(work)).join();
    }
    std::deque<std::function<void()>> tasks;
    {
      const std::lock_guard<std::mutex> lock(postedMutex_);
      // The tasks are swapped out so that they run without the lock; a task that posts again would
      // otherwise lock the same mutex twice.
      tasks.swap(posted_);
    }
    for (auto& task : tasks) task();
    if (held_.empty()) {
      const std::lock_guard<std::mutex> lock(postedMutex_);
      if (posted_.empty()) return run;
    }
  }
}

void ScriptedPlatform::ShowProgress(WindowId, std::uint64_t done, std::uint64_t total) {
  progress_.push_back({done, total, false});
}

void ScriptedPlatform::EndProgress(WindowId) { progress_.push_back({0, 0, true}); }

// The count of looks restarts here, and remains readable after the work ends.
void ScriptedPlatform::BeginStoppableWork(WindowId) {
  if (stoppable_) throw std::logic_error("a stoppable work begun inside another");
  stoppable_ = true;
  ++stoppableWorks_;
  stopChecks_ = 0;
}

bool ScriptedPlatform::StopAsked(WindowId) {
  if (!stoppable_) throw std::logic_error("a stop asked for outside a stoppable work");
  ++stopChecks_;
  // With a stop set at check 3, looks 1 and 2 return false, and the third and later ones return
  // true.
  return stopAtCheck_ != 0 && stopChecks_ >= stopAtCheck_;
}

void ScriptedPlatform::EndStoppableWork(WindowId) { stoppable_ = false; }

// Only the address of the events object is kept, so it must outlive the calls that reach it.
WindowId ScriptedPlatform::CreateMainWindow(std::string_view title, std::string_view, const MenuTemplate& menu,
                                            MainWindowEvents& events) {
  mainWindow_ = kMainWindowId;
  title_ = std::string(title);
  menu_ = menu;
  events_ = &events;
  closed_ = false;
  journal_.push_back("main-window " + title_);
  return mainWindow_;
}

void ScriptedPlatform::ShowMaximized(WindowId) {
  maximized_ = true;
  journal_.push_back("show-maximized");
}

void ScriptedPlatform::SetMenuCheck(WindowId, int commandId, bool checked) {
  checks_[commandId] = checked;
  journal_.push_back("menu-check " + std::to_string(commandId) + (checked ? " on" : " off"));
}

// The handler may refuse, which leaves the window open and the event loop running.
void ScriptedPlatform::RequestClose(WindowId) {
  if (closed_ || events_ == nullptr) return;
  if (events_->OnCloseRequest()) {
    closed_ = true;
    journal_.push_back("closed");
  }
}

// Ends when the window closes or the actions run out. Actions queued behind an accepted close stay
// queued and count in pendingScripts.
int ScriptedPlatform::RunEventLoop() {
  while (!closed_ && !actions_.empty()) {
    int action = actions_.front();
    actions_.pop_front();
    if (action == 0) RequestClose(mainWindow_);
    else if (events_ != nullptr) events_->OnCommand(action);
  }
  return 0;
}

void ScriptedPlatform::OpenHelpIndex(WindowId, std::string_view helpFile) {
  journal_.push_back("help " + std::string(helpFile));
}

// A missing key and a stored empty value read the same.
std::string ScriptedPlatform::ReadSetting(std::string_view key) {
  const auto found = settings.find(key);
  return found == settings.end() ? std::string() : found->second;
}

void ScriptedPlatform::WriteSetting(std::string_view key, std::string_view value) {
  journal_.push_back("setting " + std::string(key) + "=" + std::string(value));
  settings[std::string(key)] = std::string(value);
}

}  // namespace quilmora::platform
