#pragma once

// A platform for the shell's tests: it records every drawing, message, beep, cursor change
// and dialog in one journal, and answers file dialogs, message boxes and modal
// dialogs from scripts queued beforehand. An unscripted question or dialog is
// a test error (std::logic_error), never a silent answer.

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture/display_list.h"
#include "platform/platform.h"

namespace quilmora::platform {

class ScriptedPlatform : public Platform {
 public:
  struct Message {
    WindowId owner = kNoWindow;
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::Stop;
    MessageButtons buttons = MessageButtons::Ok;
    int answer = 0;
  };
  struct Dialog {
    std::string templateName;
    WindowId owner = kNoWindow;
    TransferRecord shown;     // the record as the dialog was filled
    int result = 0;
    TransferRecord returned;  // the record after the dialog
    int focusId = -1;         // the template's control with the focus at the start
  };
  struct Drawn {
    WindowId window = kNoWindow;
    int x = 0, y = 0;
    std::string text;         // a status line's prefix and path together
    bool statusLine = false;  // drawn by DrawStatusLine, over the whole line
    std::string path;         // a status line's path
  };
  // Answers a dialog: may change the record (what the user typed or chose)
  // and returns kButtonOk or kButtonCancel. The platform itself restores the
  // record on Cancel, as the real one does.
  using DialogScript = std::function<int(const DialogTemplate&, TransferRecord&)>;

  // Scripts, consumed in order.
  void AnswerMessage(int button) { messageAnswers_.push_back(button); }
  void AnswerFileDialog(std::optional<std::string> chosenPath) { fileAnswers_.push_back(std::move(chosenPath)); }
  void AnswerDialog(DialogScript script) { dialogAnswers_.push_back(std::move(script)); }
  void AnswerDialogOk(TransferRecord values);
  void AnswerDialogCancel();
  // Within a dialog script: the user changes the dialog's controls to
  // `values`, which the dialog's observer (if it is observed) is told of.
  void ChangeDialog(const TransferRecord& values);
  // The file-save dialog's answer: a path, or nullopt for Cancel.
  void AnswerSaveDialog(std::optional<std::string> chosenPath) { saveAnswers_.push_back(std::move(chosenPath)); }
  // User actions that RunEventLoop performs in order: a menu command, or a
  // close request (commandId 0).
  void QueueCommand(int commandId) { actions_.push_back(commandId); }
  void QueueCloseRequest() { actions_.push_back(0); }

  // Background work (RunInBackground) runs at once by default, and what it
  // posts with it, as a user slower than any preview sees it. Held, it
  // waits, as does whatever is posted, until RunHeldWork: the event loop
  // meanwhile goes on with the script's input.
  void HoldBackgroundWork(bool hold) { hold_ = hold; }
  // Runs the work held, each on a thread of its own, one after another,
  // and the tasks posted in their order, until nothing is left (a task may
  // start more work). Returns how many pieces of work ran.
  std::size_t RunHeldWork();
  std::size_t heldWork() const { return held_.size(); }
  // The pieces of work run so far, held or not.
  std::size_t workRun() const { return workRun_; }

  // The user asks for the stop of a run at its `check`-th look
  // (StopAsked, counted from 1 within each stoppable work); 0: never.
  void StopAtCheck(std::size_t check) { stopAtCheck_ = check; }
  // How often a run looked for the stop, in the last stoppable work.
  std::size_t stopChecks() const { return stopChecks_; }
  // Whether a stoppable work is under way, and how many began.
  bool stoppableWork() const { return stoppable_; }
  std::size_t stoppableWorks() const { return stoppableWorks_; }

  void SetClientSize(ClientSize size) { clientSize_ = size; }
  void SetActiveWindow(WindowId window) { activeOverride_ = window; }

  // What happened, in order: one line per call, such as
  // "beep stop", "message stop ok [Dati errati.] Dati errati per il Raggio",
  // "draw 10,430 INSERIRE ...", "line 10,430 File modello 3D di ingresso: /m.dxf",
  // "fill 0,0,800,600", "cursor wait",
  // "dialog PROIEZIONE ok", "file-dialog *.dxf", "menu-check 107 on", "help quilmora.hlp".
  const std::vector<std::string>& journal() const { return journal_; }
  const std::vector<Message>& messages() const { return messages_; }
  const std::vector<Dialog>& dialogs() const { return dialogs_; }
  const std::vector<Drawn>& drawn() const { return drawn_; }
  const std::vector<std::string>& fileDialogFilters() const { return fileFilters_; }
  // Kept apart from the journal: how often they come depends on the
  // machine's speed (progress) or on what a test looks at (pictures).
  struct Picture {
    std::shared_ptr<const PictureSource> source;
    // The desktop's display list behind the source (DisplayListOf), null
    // for no picture.
    std::shared_ptr<const picture::DisplayList> list;
    std::string note;
    // Whether a dialog was open when it was shown: a preview.
    bool underDialog = false;
  };
  const std::vector<Picture>& pictures() const { return pictures_; }
  // The notes set alone (ShowPictureNote), the picture staying.
  const std::vector<std::string>& pictureNotes() const { return pictureNotes_; }
  struct Progress {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    bool end = false;
  };
  const std::vector<Progress>& progress() const { return progress_; }
  // The filters of each file-save dialog, joined by "|".
  const std::vector<std::string>& saveDialogs() const { return saveDialogs_; }
  // The path each file-save dialog was opened with (what it proposed).
  const std::vector<std::string>& saveProposals() const { return saveProposals_; }
  bool MenuChecked(int commandId) const;
  CursorHandle currentCursor() const { return cursor_; }
  WindowId mainWindow() const { return mainWindow_; }
  bool mainWindowClosed() const { return closed_; }
  bool shownMaximized() const { return maximized_; }
  const std::string& mainWindowTitle() const { return title_; }
  const MenuTemplate& menu() const { return menu_; }
  MainWindowEvents* events() const { return events_; }
  std::size_t pendingScripts() const {
    return messageAnswers_.size() + fileAnswers_.size() + dialogAnswers_.size() + actions_.size() +
           saveAnswers_.size();
  }
  void ClearJournal();

  // Platform
  ClientSize GetClientSize(WindowId window) override;
  void DrawText(WindowId window, int x, int y, std::string_view text) override;
  void DrawStatusLine(WindowId window, int x, int y, std::string_view prefix, std::string_view path) override;
  void FillWhite(WindowId window, const Rect& rect) override;
  CursorHandle LoadCursor(CursorKind kind) override;
  void SetCursor(CursorHandle cursor) override;
  int MessageBox(WindowId owner, std::string_view text, std::string_view caption, MessageIcon icon,
                 MessageButtons buttons) override;
  void AlertBeep(AlertKind kind) override;
  WindowId ActiveWindow() override;
  bool FileOpenDialog(WindowId owner, std::string& buffer) override;
  int RunModalDialog(const DialogTemplate& dialog, WindowId owner, TransferRecord& record) override;
  int RunObservedDialog(const DialogTemplate& dialog, WindowId owner, TransferRecord& record,
                        DialogObserver& observer) override;
  bool FileSaveDialog(WindowId owner, std::string_view title, const std::vector<std::string>& filters,
                      std::string& path) override;
  void ShowPicture(WindowId window, std::shared_ptr<const PictureSource> source, std::string_view note) override;
  void ShowPictureNote(WindowId window, std::string_view note) override;
  void RunInBackground(std::function<void()> work) override;
  void PostToEventLoop(std::function<void()> task) override;
  void ShowProgress(WindowId window, std::uint64_t done, std::uint64_t total) override;
  void EndProgress(WindowId window) override;
  void BeginStoppableWork(WindowId window) override;
  bool StopAsked(WindowId window) override;
  void EndStoppableWork(WindowId window) override;
  WindowId CreateMainWindow(std::string_view title, std::string_view iconName, const MenuTemplate& menu,
                            MainWindowEvents& events) override;
  void ShowMaximized(WindowId window) override;
  void SetMenuCheck(WindowId window, int commandId, bool checked) override;
  void RequestClose(WindowId window) override;
  int RunEventLoop() override;
  void OpenHelpIndex(WindowId owner, std::string_view helpFile) override;
  // Kept in `settings`, which a test may fill beforehand as an earlier start.
  std::string ReadSetting(std::string_view key) override;
  void WriteSetting(std::string_view key, std::string_view value) override;
  std::map<std::string, std::string, std::less<>> settings;

 private:
  std::deque<int> messageAnswers_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::deque<DialogScript> dialogAnswers_;
  std::deque<int> actions_;
  std::vector<std::string> journal_;
  std::vector<Message> messages_;
  std::vector<Dialog> dialogs_;
  std::vector<Drawn> drawn_;
  std::vector<std::string> fileFilters_;
  std::deque<std::optional<std::string>> saveAnswers_;
  std::vector<std::string> saveDialogs_;
  std::vector<std::string> saveProposals_;
  std::vector<Picture> pictures_;
  std::vector<Progress> progress_;
  std::vector<std::string> pictureNotes_;
  std::size_t stopAtCheck_ = 0;
  std::size_t stopChecks_ = 0;
  bool stoppable_ = false;
  std::size_t stoppableWorks_ = 0;
  bool hold_ = false;
  std::deque<std::function<void()>> held_;
  std::size_t workRun_ = 0;
  std::mutex postedMutex_;  // posted_ is filled from the work's threads
  std::deque<std::function<void()>> posted_;
  DialogObserver* observer_ = nullptr;
  int openDialogs_ = 0;
  std::map<int, bool> checks_;
  ClientSize clientSize_{800, 600};
  std::optional<WindowId> activeOverride_;
  CursorHandle cursor_ = 0;
  WindowId mainWindow_ = kNoWindow;
  bool closed_ = false;
  bool maximized_ = false;
  std::string title_;
  MenuTemplate menu_;
  MainWindowEvents* events_ = nullptr;
};

}  // namespace quilmora::platform
