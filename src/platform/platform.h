#pragma once

// What the program needs of the windowing platform, and nothing more. The
// desktop program implements it with Qt 6 Widgets (platform/qt); the shell's
// tests with a scripted double of their own. No toolkit type appears here,
// and nothing of how a picture is made: a window shows a PictureSource.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/picture_source.h"

namespace quilmora::platform {

// A window of the program; kNoWindow stands for "none" (an owner before the
// main window exists).
using WindowId = int;
inline constexpr WindowId kNoWindow = 0;

enum class MessageIcon { Information, Exclamation, Stop, Question };
// YesNo has Yes as its default button (pressed by Enter), YesNoDefaultNo has
// No: the style of a question whose Yes destroys or empties a file.
enum class MessageButtons { Ok, YesNo, YesNoDefaultNo };

// Buttons and dialog results, with the numbers callers rely on.
inline constexpr int kButtonOk = 1;
inline constexpr int kButtonCancel = 2;
inline constexpr int kButtonYes = 6;
inline constexpr int kButtonNo = 7;

enum class AlertKind { Information, Exclamation, Stop };

enum class CursorKind { Arrow, Wait };
using CursorHandle = int;  // 0 is no cursor

struct ClientSize {
  int width = 0;
  int height = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Dialog templates: the controls of a dialog in creation order, positions and
// sizes in dialog units (a quarter of the average character width across, an
// eighth of the character height down).
enum class ControlKind {
  RecessedFrame,  // a frame, its text the frame's label
  DividingLine,   // a horizontal line
  DefaultButton,  // OK: pressed by Enter
  Button,
  RadioButton,    // automatic: the selection moves within the dialog's group
                  // (also from the keyboard: the arrow keys and the button's
                  // number, 1 for the first in creation order)
  EditField,      // a text of `capacity` characters including the terminator;
                  // wide enough to show capacity - 1 characters of a number
  Label,          // static text
  Icon,           // the program's icon
};

// One value for each radio button (its 16-bit state: 1 selected, 0 not) and
// each edit field (its text), in the controls' creation order.
using TransferValue = std::variant<std::int16_t, std::string>;
using TransferRecord = std::vector<TransferValue>;

struct ControlTemplate {
  int id = -1;  // -1: no id of its own
  ControlKind kind = ControlKind::Label;
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;
  bool tabStop = false;
  int capacity = 0;  // edit fields: typing is limited to capacity - 1
  bool centred = false;  // labels: the text centred in its box
  // Buttons other than OK and Cancel: pressing one puts each value into the
  // transfer control of that id (an edit field's text, a radio button's
  // selection), as if the user had typed or chosen it; the dialog stays.
  std::vector<std::pair<int, TransferValue>> fills;
};

struct DialogTemplate {
  std::string name;     // "PROIEZIONE", "DEF_PROSP", "INIZIO", "100"
  std::string caption;  // empty with no title bar
  int width = 0, height = 0;
  std::string fontName;  // empty: the platform's default
  int fontPoints = 0;
  bool titleBar = true;
  bool systemModal = false;
  std::vector<ControlTemplate> controls;
  // The control that has the focus when the dialog opens (an edit field's
  // text is then selected); -1: the first control with a tab stop.
  int focusId = -1;
};


struct MenuItem {
  std::string text;    // with & before the mnemonic; empty for a separator
  int commandId = 0;   // 0 for a separator
  bool separator() const { return commandId == 0; }
};

struct MenuPopup {
  std::string text;
  std::vector<MenuItem> items;
};

struct MenuTemplate {
  int id = 0;
  std::vector<MenuPopup> popups;
  // The items a key chooses from the window too: the command id and the
  // key ("Ctrl+Home"). The others have their access key alone.
  std::vector<std::pair<int, std::string>> shortcuts;
};

// Told of every change the user makes in an observed dialog, with the
// values its controls hold then (as the record OK would return).
class DialogObserver {
 public:
  virtual ~DialogObserver() = default;
  virtual void OnDialogChanged(const TransferRecord& record) = 0;
};

// What the main window reports to the shell.
class MainWindowEvents {
 public:
  virtual ~MainWindowEvents() = default;
  virtual void OnCommand(int commandId) = 0;
  // Every way of closing asks here first; false keeps the window open.
  virtual bool OnCloseRequest() = 0;
  // The user drags over the picture to turn the direction of view (the
  // right button, or the left with Ctrl held): by `dx` pixels to the right
  // and `dy` pixels up since the last report. Not while a modal window runs.
  virtual void OnAimDrag(int /*dx*/, int /*dy*/) {}
};

// Drawing in a window's client area, and the cursor: all a projection run
// needs of the platform.
class StatusCanvas {
 public:
  virtual ~StatusCanvas() = default;
  virtual ClientSize GetClientSize(WindowId window) = 0;
  // Default font, black on an opaque white background, at once; (x, y) is
  // the text's top left corner. Blanks erase what was under them.
  virtual void DrawText(WindowId window, int x, int y, std::string_view text) = 0;
  // A status line: `prefix` followed by `path` (a file name, or empty), drawn
  // as DrawText draws with its top left corner at (x, y), after the whole
  // line, from x to the client area's right edge and one line of the default
  // font high, has been filled white: nothing drawn there before stays,
  // whatever the font. What does not fit between x and the right edge is
  // shortened: the path loses the middle of its folders ("/home/…/casa.dxf")
  // and keeps its file name whole while it can; the prefix is never
  // shortened.
  virtual void DrawStatusLine(WindowId window, int x, int y, std::string_view prefix, std::string_view path) = 0;
  virtual void FillWhite(WindowId window, const Rect& rect) = 0;
  virtual CursorHandle LoadCursor(CursorKind kind) = 0;
  virtual void SetCursor(CursorHandle cursor) = 0;
  // A run's progress over the status lines: a bar and the bytes read of
  // `total`, shown at once; EndProgress takes it away.
  virtual void ShowProgress(WindowId /*window*/, std::uint64_t /*done*/, std::uint64_t /*total*/) {}
  virtual void EndProgress(WindowId /*window*/) {}
};

class Platform : public StatusCanvas {
 public:
  // Modal; returns the button pressed (kButtonOk, kButtonYes, kButtonNo);
  // in a question Escape and the close box answer No.
  virtual int MessageBox(WindowId owner, std::string_view text, std::string_view caption,
                         MessageIcon icon, MessageButtons buttons) = 0;
  virtual void AlertBeep(AlertKind kind) = 0;
  virtual WindowId ActiveWindow() = 0;

  // The file-open dialog, titled "Apertura file". `buffer` holds a filter
  // such as "*.dxf"; on OK it holds the chosen file's full path (the filter's
  // extension added when the user typed none) and the call returns true; on
  // Cancel it is left as it was. The file need not exist.
  virtual bool FileOpenDialog(WindowId owner, std::string& buffer) = 0;

  // A modal dialog built from `dialog`, filled from `record`. Returns
  // kButtonOk after copying the controls back into the record, or
  // kButtonCancel leaving the record as it was (also when the dialog cannot
  // be shown).
  virtual int RunModalDialog(const DialogTemplate& dialog, WindowId owner,
                             TransferRecord& record) = 0;
  // As RunModalDialog, telling `observer` of each change while it is open.
  virtual int RunObservedDialog(const DialogTemplate& dialog, WindowId owner, TransferRecord& record,
                                DialogObserver& /*observer*/) {
    return RunModalDialog(dialog, owner, record);
  }

  // The file-save dialog titled `title`, offering `filters` ("Immagine PNG
  // (*.png)"). It opens with the name of `path` proposed, in its folder, and
  // the filter of its extension chosen (empty: no name, where the last file
  // dialog was). On OK `path` holds the chosen file's full path, the chosen
  // filter's extension added when the user typed none, and the call returns
  // true; on Cancel it is left as it was. An existing file is replaced only
  // after the user agrees.
  virtual bool FileSaveDialog(WindowId /*owner*/, std::string_view /*title*/,
                              const std::vector<std::string>& /*filters*/, std::string& /*path*/) {
    return false;
  }

  // The picture shown in `window` beneath its status lines, fitted to it,
  // with `note` in its top left corner (nothing when empty); null shows none.
  // The window keeps the source while it shows it, and asks it to paint
  // itself whenever the window's size, zoom or pan changes.
  virtual void ShowPicture(WindowId /*window*/, std::shared_ptr<const PictureSource> /*source*/,
                           std::string_view /*note*/) {}

  // Only the note of the picture shown in `window` changes; the picture
  // stays as it is drawn.
  virtual void ShowPictureNote(WindowId /*window*/, std::string_view /*note*/) {}

  // Work off the event loop: `work` runs on a thread of the platform's own
  // and hands what it finds back through PostToEventLoop. A platform without
  // threads runs it at once.
  virtual void RunInBackground(std::function<void()> work) { work(); }
  // `task` runs on the event loop's thread, after what the loop handles
  // now, in the order posted; callable from any thread. A task still
  // waiting when the platform ends is dropped.
  virtual void PostToEventLoop(std::function<void()> task) { task(); }

  // The application and its main window.
  virtual WindowId CreateMainWindow(std::string_view title, std::string_view iconName,
                                    const MenuTemplate& menu, MainWindowEvents& events) = 0;
  virtual void ShowMaximized(WindowId window) = 0;
  virtual void SetMenuCheck(WindowId window, int commandId, bool checked) = 0;
  // Asks the window to close; the request passes MainWindowEvents::OnCloseRequest.
  virtual void RequestClose(WindowId window) = 0;
  // Runs until the main window has closed; returns the exit status 0.
  virtual int RunEventLoop() = 0;

  // Opens the help file at its index; does not wait.
  virtual void OpenHelpIndex(WindowId owner, std::string_view helpFile) = 0;

  // The user's own settings, kept from one start of the program to the next
  // in the usual per-user place: the text written last under `key`, or an
  // empty text. A platform without such a place keeps nothing.
  virtual std::string ReadSetting(std::string_view /*key*/) { return {}; }
  virtual void WriteSetting(std::string_view /*key*/, std::string_view /*value*/) {}
};

}  // namespace quilmora::platform
