/*
 * Builds the intro box and the about box from a few control helpers and runs them as modal
 * dialogs. Each template is assembled at its first use and then kept, so later calls hand out the
 * same object. Neither box has a field, so showing one passes an empty transfer record and drops
 * the answer.
 */
#include "app/boxes.h"

#include <string>
#include <vector>

#include "app/control_template.h"

namespace quilmora {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

ControlTemplate Label(std::string text, int x, int y, int width, int height = 8) {
  return MakeControl(-1, ControlKind::Label, std::move(text), x, y, width, height);
}

// The text is centred within x to x + width, not within the dialog, so the caller has to pass a
// box that lies evenly in the frame.
ControlTemplate CentredLabel(std::string text, int x, int y, int width) {
  ControlTemplate label = Label(std::move(text), x, y, width);
  label.centred = true;
  return label;
}

ControlTemplate Frame(int x, int y, int width, int height) {
  return MakeControl(-1, ControlKind::RecessedFrame, "", x, y, width, height);
}

ControlTemplate ProgramIcon(int x, int y) { return MakeControl(-1, ControlKind::Icon, "", x, y, 21, 20); }

// The one control in either box that MakeControl gives a tab stop.
ControlTemplate OkButton(int x, int y) {
  return MakeControl(platform::kButtonOk, ControlKind::DefaultButton, "OK", x, y, 37, 20);
}

// Shared by both boxes, so the version they show can't differ.
constexpr const char* kVersionLine = "Quilmora versione 1.0";

DialogTemplate MakeIntroBox() {
  DialogTemplate dialog;
  dialog.name = "INIZIO";
  dialog.width = 235;
  dialog.height = 202;
  dialog.titleBar = false;
  dialog.systemModal = true;
  // The frame runs from 5 to 230 across. Starting at 10 with a width of 215, the text keeps 5
  // units free on both sides.
  constexpr int kLeft = 10;
  constexpr int kWidth = 215;
  // The first two labels are 190 wide and end at 200, short of the icon at 203. The icon ends at
  // height 29, so the labels from there down can use the full width.
  dialog.controls = {
      Frame(5, 5, 225, 168),
      ProgramIcon(203, 9),
      Label(kVersionLine, kLeft, 10, 190),
      Label("Laboratorio di rappresentazione dell'architettura", kLeft, 20, 190),
      Label("Autore: gruppo di sviluppo Quilmora, quilmora@example.org", kLeft, 29, kWidth),
      Label("https://quilmora.example.org", kLeft, 38, kWidth),
      Label("L'autore non risponde di malfunzionamenti o di errori", kLeft, 49, kWidth),
      Label("di questo programma, distribuito gratuitamente.", kLeft, 58, kWidth),
  };
  const std::vector<std::string> lines = {
      "Il programma Quilmora deforma prospetticamente",
      "oggetti contenuti in file DXF definiti da 3Dfacce, linee, etc.",
      "Il file DXF così prodotto potrà essere importato in AutoCAD.",
      "E' necessario predisporre un file DXF contenente il modello",
      "da proiettare in prospettiva sferica, cilindrica o del \"Quilmora\".",
      "Il modello proiettato mantiene le informazioni di profondità.",
      "Verranno trasformate tutte le entità 3D definite dai codici DXF ",
      "10, 11, 12, 13, 14, 15, 16 (3Dfacce, linee, 3Dpoly, punti, ecc.).",
      "E' necessario definire il PV e il Raggio della sfera, del cilindro",
      "o dei cerchi di proiezione (per la rappresentazione \"Quilmora\").",
  };
  // Ten lines, 10 apart, start at 71: the last one starts at 161 and ends at 169, inside the
  // frame's bottom edge at 173. An eleventh would end at 179, beyond the frame and over the button
  // at 178, so adding one means moving both.
  int y = 71;
  for (const std::string& line : lines) {
    dialog.controls.push_back(Label(line, kLeft, y, kWidth));
    y += 10;
  }
  // 99 plus half of the button's 37 is 117.5, the middle of the 235 wide box.
  dialog.controls.push_back(OkButton(99, 178));
  return dialog;
}

DialogTemplate MakeAboutBox() {
  DialogTemplate dialog;
  dialog.name = "100";
  dialog.caption = "Informazioni su Quilmora";
  dialog.width = 150;
  dialog.height = 135;
  // The lines are centred inside the frame (4 to 146): boxes from 8 to 142.
  constexpr int kLeft = 8;
  constexpr int kWidth = 134;
  dialog.controls = {
      Frame(4, 4, 142, 103),
      ProgramIcon(121, 8),
      CentredLabel(kVersionLine, kLeft, 12, kWidth),
      CentredLabel("Programma per la generazione di", kLeft, 28, kWidth),
      CentredLabel("prospettive sferiche, cilindriche", kLeft, 37, kWidth),
      CentredLabel("\"Quilmora\", a partire da file DXF.", kLeft, 46, kWidth),
      CentredLabel("Distribuzione gratuita", kLeft, 58, kWidth),
      CentredLabel("Laboratorio di rappresentazione", kLeft, 70, kWidth),
      CentredLabel("Centro di ricerca sulla prospettiva", kLeft, 79, kWidth),
      CentredLabel("Gruppo di sviluppo Quilmora", kLeft, 91, kWidth),
      OkButton(56, 112),
  };
  return dialog;
}

}  // namespace

// The static local is built once, on the first call, and the reference stays good for the rest of
// the run.
const DialogTemplate& IntroBoxTemplate() {
  static const DialogTemplate dialog = MakeIntroBox();
  return dialog;
}

const DialogTemplate& AboutBoxTemplate() {
  static const DialogTemplate dialog = MakeAboutBox();
  return dialog;
}

void ShowIntroBox(platform::Platform& platform) {
  // The dialog call hands its answers back through the record, so a box without fields still has
  // to supply one.
  platform::TransferRecord none;
  platform.RunModalDialog(IntroBoxTemplate(), platform::kNoWindow, none);
}

void ShowAboutBox(platform::Platform& platform, platform::WindowId mainWindow) {
  platform::TransferRecord none;
  platform.RunModalDialog(AboutBoxTemplate(), mainWindow, none);
}

}  // namespace quilmora
