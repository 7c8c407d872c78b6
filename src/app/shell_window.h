#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/desktop_picture.h"
#include "app/file_folders.h"
#include "app/status_area.h"
#include "params/working_state.h"
#include "platform/platform.h"
#include "textio/stop.h"

namespace quilmora {

// Menu 100: "&Proietta" and "&Help", with their separators and command ids.
const platform::MenuTemplate& MainMenu();

// How the desktop program ends on an unrecoverable failure: the stop alert
// with the failure's detail, then the end of the process with its number.
// It does not return.
using DesktopStop = std::function<void(const Failure&)>;

// The main window: routes the menu commands and asks before closing.
class ShellWindow : public platform::MainWindowEvents {
 public:
  // A failure of a command ends in `stop`; without one (the tests') it is
  // thrown on to the caller of OnCommand.
  ShellWindow(WorkingState& state, platform::Platform& platform, DesktopStop stop = nullptr)
      : state_(state), platform_(platform), picture_(platform), stop_(std::move(stop)) {}

  // Creates the window on screen with its title, icon and menu, loads the
  // wait and arrow cursors and shows it maximized.
  void Create();
  platform::WindowId window() const { return window_; }
  const ShellCursors& cursors() const { return cursors_; }
  // The buffer every file dialog of the program is given.
  std::string& fileName() { return fileName_; }
  // The picture shown beneath the status lines.
  const DesktopPicture& picture() const { return picture_; }

  void OnCommand(int commandId) override;
  bool OnCloseRequest() override { return ConfirmExit(); }
  // A drag over the picture turns the direction of view.
  void OnAimDrag(int dx, int dy) override;

  // True when the window may close: at once before the first run, after the
  // user's Yes once a run has started.
  bool ConfirmExit();
  // Switches the point listing and mirrors it in the check mark of item 107.
  void TogglePointListing();
  void ShowHelpIndex();
  void ShowAbout();

 private:
  void Dispatch(int commandId);
  void ExportPicture();
  [[noreturn]] void Stop(const Failure& failure);

  WorkingState& state_;
  platform::Platform& platform_;
  platform::WindowId window_ = platform::kNoWindow;
  ShellCursors cursors_;
  std::string fileName_;
  FileFolders folders_;
  std::string pictureExtension_ = "png";  // of the picture exported last
  DesktopPicture picture_;
  DesktopStop stop_;
  // The direction of view and field of view the user chose (the dialog, a
  // drag, the straight view) since the last run: they hold over those of a
  // parameter file the next run brings in beside its output.
  struct ChosenView {
    ViewAim aim;
    FieldOfView fieldOfView;
  };
  std::optional<ChosenView> chosenView_;
  int aimLineAt_ = -1;  // where the line of the direction was drawn last
  void ViewChosen() { chosenView_ = ChosenView{state_.aim, state_.curves.fieldOfView}; }
};

}  // namespace quilmora
