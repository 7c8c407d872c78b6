/*
 * Turns the desktop program's menu into action: it builds menu 100, creates the main window around
 * it and routes command ids to the functions that carry them out on the shared working state.
 * Create must run before any command, because the commands hand window_ on. OnCommand runs a
 * projection itself and reads its outcome, while the other ids go through Dispatch under
 * CatchFailure; a failure other than the user's own stop ends in Stop. A view the user picks is
 * held in chosenView_, laid over the next projection, and dropped once a run has completed or a
 * parameter file has been loaded.
 */
#include "app/shell_window.h"

#include <filesystem>

#include "app/aim_dialog.h"
#include "app/boxes.h"
#include "app/curve_mode.h"
#include "app/projection_command.h"
#include "app/shell_texts.h"
#include "app/parameter_load_command.h"

namespace quilmora {
namespace {

// An empty text with id 0 marks a separator, and 0 matches no case in Dispatch. Items are placed
// by their position in this list, not by id: 115 and 116 stand before 107.
platform::MenuTemplate MakeMainMenu() {
  const platform::MenuItem separator{"", 0};
  platform::MenuTemplate menu;
  menu.id = 100;
  menu.popups = {
      {"&Proietta",
       {{"&Proietta modello 3D...", kCommandProject},
        {"Esporta &immagine...", kCommandExportPicture},
        separator,
        {"&Carica parametri...", kCommandLoadParameters},
        separator,
        {"&Direzione di vista...", kCommandAim},
        {"&Vista diritta", kCommandStraightView},
        separator,
        {"&Scrivo punti su file", kCommandPointListing},
        separator,
        {"&Modo curve", kCommandCurveMode},
        {"&Tolleranza del modo curve...", kCommandTolerance},
        {"Immagine pia&na (modo curve)", kCommandFlatPicture},
        {"&Facce del modo curve...", kCommandFaces},
        {"Linee n&ascoste del modo curve...", kCommandHiddenLines},
        {"&Limite di entità del modo curve...", kCommandEntityLimit},
        {"&Guide prospettiche", kCommandGuides},
        separator,
        {"&Esci da Quilmora", kCommandExit}}},
      {"&Help", {{"&Indice", kCommandHelpIndex}, separator, {"I&nformazioni su...", kCommandAbout}}},
  };
  menu.shortcuts = {{kCommandStraightView, "Ctrl+Home"}};
  return menu;
}

}  // namespace

// The menu is built on the first call and lives until the program ends, so callers may keep the
// reference.
const platform::MenuTemplate& MainMenu() {
  static const platform::MenuTemplate menu = MakeMainMenu();
  return menu;
}

// The window comes first because the picture, the check mark and the curve settings need its id.
// It is shown last, when the saved settings are already in the state. Restoring an aim does not
// set chosenView_, so a remembered view does not count as a fresh choice of the user.
void ShellWindow::Create() {
  window_ = platform_.CreateMainWindow(kApplicationName, kIconName, MainMenu(), *this);
  picture_.SetWindow(window_);
  cursors_ = LoadShellCursors(platform_);
  platform_.SetMenuCheck(window_, kCommandPointListing, state_.pointListing);
  RestoreCurveSettings(state_, platform_, window_);
  RestoreAimSettings(state_, platform_);
  platform_.ShowMaximized(window_);
}

void ShellWindow::OnCommand(int commandId) {
  if (commandId == kCommandProject) {
    // Without a choice since the last run the state is left as it is. Otherwise aim and field of
    // view are replaced together, and the other parameters keep their values.
    const auto overRestored = [this](WorkingState& state) {
      if (!chosenView_) return;
      state.aim = chosenView_->aim;
      state.curves.fieldOfView = chosenView_->fieldOfView;
    };
    const JobOutcome outcome =
        ProjectionCommand(state_, cursors_, platform_, window_, fileName_, &picture_, overRestored);
    // The user's stop is told in the status area; the program goes on.
    if (outcome.end == JobEnd::Stopped && !StoppedByUser(outcome)) Stop(outcome.failure);
    // The run used the view in effect: from now on it is the one remembered.
    if (outcome.end == JobEnd::Ran) {
      // Any other end skips this block, so after a stopped run the user's choice is still there
      // for the next attempt.
      chosenView_.reset();
      RememberAimSettings(state_, platform_);
    }
    return;
  }
  // Stop is called outside the guarded lambda, so what it throws travels on to the caller instead
  // of being caught here again.
  if (const std::optional<Failure> failure = CatchFailure([&] { Dispatch(commandId); })) Stop(*failure);
}

// ViewChosen sits inside the guarded lambda: if turning the aim fails, it is skipped and the
// earlier choice stays. Each successful drag overwrites the choice with the aim as it now stands.
void ShellWindow::OnAimDrag(int dx, int dy) {
  if (const std::optional<Failure> failure =
          CatchFailure([&] {
            TurnAimByDrag(state_, AimDesk{platform_, window_, &picture_, &aimLineAt_}, dx, dy);
            ViewChosen();
          }))
    Stop(*failure);
}

// The handler is expected not to return. The throw serves the case without a handler and also
// keeps the promise of [[noreturn]] should a handler come back.
void ShellWindow::Stop(const Failure& failure) {
  if (stop_) stop_(failure);
  throw failure;
}

void ShellWindow::Dispatch(int commandId) {
  switch (commandId) {
    case kCommandExportPicture: ExportPicture(); break;
    case kCommandLoadParameters:
      ParameterLoadCommand(state_, platform_, window_, fileName_, folders_.parameters);
      // A loaded file's view is the one in effect, and remembered.
      if (state_.parametersLoaded) {
        // Dropping the earlier choice keeps the next run from laying an older view over the one
        // just loaded.
        chosenView_.reset();
        RememberAimSettings(state_, platform_);
      }
      break;
    case kCommandPointListing: TogglePointListing(); break;
    case kCommandCurveMode: ToggleCurveMode(state_, platform_, window_); break;
    case kCommandTolerance: EditTolerance(state_, platform_, window_); break;
    case kCommandFlatPicture: ToggleFlatPicture(state_, platform_, window_); break;
    case kCommandFaces: ChooseFaces(state_, platform_, window_); break;
    case kCommandHiddenLines: ChooseHiddenLines(state_, platform_, window_); break;
    case kCommandEntityLimit: EditEntityLimit(state_, platform_, window_); break;
    case kCommandAim:
      // Only a true result records a choice, so the next run is not made to override a file's view
      // without reason.
      if (EditAim(state_, AimDesk{platform_, window_, &picture_, &aimLineAt_})) ViewChosen();
      break;
    case kCommandStraightView:
      StraightenAim(state_, AimDesk{platform_, window_, &picture_, &aimLineAt_});
      // The straight view is a choice like any other: recorded here, it also holds over a turned
      // aim that the next run's parameter file brings in.
      ViewChosen();
      break;
    case kCommandGuides: ToggleGuides(state_, platform_, window_); break;
    case kCommandExit: platform_.RequestClose(window_); break;
    case kCommandHelpIndex: ShowHelpIndex(); break;
    case kCommandAbout: ShowAbout(); break;
    default: break;
  }
}

// The dialog proposes the output's name with the extension of the picture
// exported last (PNG at first), in the output's folder; what was written is
// then told in the status area.
void ShellWindow::ExportPicture() {
  // With no output named yet the proposal stays empty. Otherwise only the extension changes:
  // "lavori/casa.dxf" with "png" becomes "lavori/casa.png".
  std::string proposed;
  if (!state_.outputDxfName.empty()) {
    std::filesystem::path output(state_.outputDxfName.fileName());
    proposed = output.replace_extension(pictureExtension_).string();
  }
  const std::optional<std::string> written = ExportPictureCommand(platform_, window_, picture_, proposed);
  if (!written) return;
  const std::string extension = std::filesystem::path(*written).extension().string();
  // extension() includes the dot, so ".bmp" is kept as "bmp". A name without extension leaves the
  // previous one in force.
  if (!extension.empty()) pictureExtension_ = extension.substr(1);
  StatusArea area(platform_, cursors_, window_);
  const picture::DisplayList& list = *picture_.picture();
  area.ShowDone("Immagine esportata nel file: ", *written,
                list.thinned() ? "Immagine sfoltita: " + picture::ThinningText(list) : std::string());
}

// Before the first run the question is skipped; after that, any answer but Yes keeps the window
// open.
bool ShellWindow::ConfirmExit() {
  if (state_.noRunYet) return true;
  return platform_.MessageBox(window_, "Vuoi veramente uscire da Quilmora?", "Sessione di lavoro attiva",
                              platform::MessageIcon::Question,
                              platform::MessageButtons::YesNo) == platform::kButtonYes;
}

void ShellWindow::TogglePointListing() {
  state_.pointListing = !state_.pointListing;
  platform_.SetMenuCheck(window_, kCommandPointListing, state_.pointListing);
}

void ShellWindow::ShowHelpIndex() { platform_.OpenHelpIndex(window_, kHelpFile); }

void ShellWindow::ShowAbout() { ShowAboutBox(platform_, window_); }

}  // namespace quilmora
