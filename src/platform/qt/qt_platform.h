#pragma once

// The platform interface on Qt 6 Widgets. Create it after the QApplication
// and keep it until the application ends; it owns the main window and the
// help window.

#include <QIcon>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/help_window.h"

class QThreadPool;
class QTranslator;
class QWidget;

namespace quilmora::platform {

class ShellMainWindow;

// An icon name N given to CreateMainWindow is looked up as the resource
// ":/N.svg", then ":/N.png", then as a file path; the program's icon
// "StepIcon1" is therefore expected here.
inline constexpr const char* kStepIconResource = ":/StepIcon1.svg";

// The help's start page inside the help directory. A help file name such as
// "quilmora.hlp" stands for it; an .html name is looked up as given.
inline constexpr const char* kHelpIndexFile = "index.html";
// Where the help directory is looked for when none was set, relative to the
// directory of the running program: an installed program, then a build tree.
inline constexpr const char* kInstalledHelpDirectory = "../share/quilmora/help";
inline constexpr const char* kBuildHelpDirectory = "help";

// The main window's id; dialogs and the help window get ids of their own
// while they exist.
inline constexpr WindowId kMainWindowId = 1;

class QtPlatform : public Platform {
 public:
  // A QApplication must exist. `helpDirectory`: the directory holding the
  // help's index.html; empty to look in the default places.
  explicit QtPlatform(QString helpDirectory = {});
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  // The program's icon, overriding the look-up by name; shown by the main
  // window and by the icon controls of dialogs.
  void SetIconSource(const QIcon& icon);
  void SetIconSource(const QString& path);
  QIcon ProgramIcon() const;

  void SetHelpDirectory(const QString& directory) { helpDirectory_ = directory; }
  // The HTML file that OpenHelpIndex shows for `helpFile`; empty when it
  // cannot be found.
  QString HelpIndexPath(std::string_view helpFile) const;

  // Where the next file-open dialog starts; after each choice, the chosen
  // file's directory.
  void SetFileDialogDirectory(const QString& directory) { fileDialogDirectory_ = directory; }
  const QString& fileDialogDirectory() const { return fileDialogDirectory_; }

  // The widget of a window id (null when there is none) and the windows.
  QWidget* Widget(WindowId window) const;
  ShellMainWindow* mainWindow() const { return mainWindow_.get(); }
  HelpWindow* helpWindow() const { return help_; }

  // The program is stopping on an unrecoverable error: from now on no menu
  // command and no close request reaches the program.
  void BeginStop();
  bool stopping() const { return stopping_; }

  // StatusCanvas
  ClientSize GetClientSize(WindowId window) override;
  void DrawText(WindowId window, int x, int y, std::string_view text) override;
  void DrawStatusLine(WindowId window, int x, int y, std::string_view prefix, std::string_view path) override;
  void FillWhite(WindowId window, const Rect& rect) override;
  CursorHandle LoadCursor(CursorKind kind) override;
  void SetCursor(CursorHandle cursor) override;
  void ShowProgress(WindowId window, std::uint64_t done, std::uint64_t total) override;
  void EndProgress(WindowId window) override;

  // A message box as MessageBox, with `detail` below its text, smaller
  // (nothing when empty).
  int MessageBoxWithDetail(WindowId owner, std::string_view text, std::string_view detail, std::string_view caption,
                           MessageIcon icon, MessageButtons buttons);

  // Platform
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
  // On a pool of the platform's own, which its end waits for.
  void RunInBackground(std::function<void()> work) override;
  // Queued to an object of the platform's: dropped once the platform ends.
  void PostToEventLoop(std::function<void()> task) override;
  WindowId CreateMainWindow(std::string_view title, std::string_view iconName, const MenuTemplate& menu,
                            MainWindowEvents& events) override;
  void ShowMaximized(WindowId window) override;
  void SetMenuCheck(WindowId window, int commandId, bool checked) override;
  void RequestClose(WindowId window) override;
  int RunEventLoop() override;
  void OpenHelpIndex(WindowId owner, std::string_view helpFile) override;
  // In QSettings under the organisation and program "Quilmora".
  std::string ReadSetting(std::string_view key) override;
  void WriteSetting(std::string_view key, std::string_view value) override;

 private:
  class ModalScope;

  int RunDialog(const DialogTemplate& dialog, WindowId owner, TransferRecord& record, DialogObserver* observer);
  WindowId Register(QWidget* widget);
  void Unregister(WindowId window);
  WindowId IdOf(const QWidget* widget) const;
  QIcon IconNamed(std::string_view name) const;
  std::vector<QString> HelpDirectories() const;
  bool MayClose();
  void OnCommand(int commandId);
  void OnAimDrag(int dx, int dy);
  void OnCommitData(bool mayAsk, bool& cancel);

  std::map<WindowId, QPointer<QWidget>> windows_;
  WindowId nextId_ = kMainWindowId + 1;
  std::vector<WindowId> modalStack_;
  std::unique_ptr<ShellMainWindow> mainWindow_;
  QPointer<HelpWindow> help_;
  MainWindowEvents* events_ = nullptr;
  bool closed_ = false;
  bool eventLoopRunning_ = false;
  bool closeConfirmedBySession_ = false;
  bool stopping_ = false;
  bool cursorOverridden_ = false;
  QIcon iconSource_;
  QIcon mainIcon_;
  QString helpDirectory_;
  QString fileDialogDirectory_;
  std::unique_ptr<QTranslator> translator_;
  std::unique_ptr<QTranslator> missingTexts_;
  std::unique_ptr<QThreadPool> workers_;
  std::unique_ptr<QObject> postedTo_;
};

}  // namespace quilmora::platform
