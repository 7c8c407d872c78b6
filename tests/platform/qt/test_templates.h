/*
 * Builds fixed dialog descriptions, and for two of them the matching values to transfer, as input
 * for tests of the platform layer. Each template function returns a fresh value, so a test can
 * alter its copy without touching another's; the list of names is the one shared object. A record
 * carries values without control ids, so its entries follow the order in which the template lists
 * its radio buttons or edit fields.
 */
#pragma once

// Dialog templates shaped like the program's kind dialog, centre-and-radius
// dialog and intro box.

#include <string>
#include <vector>

#include "platform/platform.h"

namespace quilmora::platform::testing {

// The position gives the kind: kind k is at index k - 1, so reordering the names relabels the
// radio buttons. The list is built on the first call and returned by reference.
inline const std::vector<std::string>& KindNames() {
  static const std::vector<std::string> names = {
      "Sferica ortografica",
      "Sferica stereografica",
      "Cilindrica ortografica a cilindro verticale",
      "Cilindrica stereografica a cilindro verticale",
      "Cilindrica verticale con sviluppo sul piano",
      "Cilindrica ortografica a cilindro orizzontale",
      "Cilindrica stereografica a cilindro orizzontale",
      "Cilindrica orizzontale con sviluppo sul piano",
      "Quilmora ortografica",
      "Quilmora stereografica",
      "Quilmora con riporto della corda",
      "Quilmora con riporto dell'arco di cerchio",
  };
  return names;
}

inline DialogTemplate KindTemplate() {
  DialogTemplate dialog{"PROIEZIONE", "Scelta della proiezione", 213, 244, "Helv", 8, true, false, {}};
  dialog.controls = {
      {-1, ControlKind::RecessedFrame, "Definire il tipo di proiezione.", 10, 8, 192, 186, false, 0},
      {-1, ControlKind::DividingLine, "", 0, 202, 212, 1, false, 0},
      {1, ControlKind::DefaultButton, "", 62, 213, 37, 26, true, 0},
      {2, ControlKind::Button, "", 118, 213, 37, 26, true, 0},
  };
  // Kinds count from 1, ids from 1000 and rows step by 14: kind 3 gets id 1002, the name at index
  // 2 and y = 21 + 28 = 49. The last row starts at 175 and ends at 185, inside the frame's bottom
  // edge at 194.
  for (int k = 1; k <= 12; ++k) {
    const int width = (k == 2 || k == 6) ? 180 : 172;
    dialog.controls.push_back(
        {1000 + k - 1, ControlKind::RadioButton, KindNames()[k - 1], 19, 21 + 14 * (k - 1), width, 10, false, 0});
  }
  return dialog;
}

// Sets one entry of twelve to 1, so kind 3 marks the third. A kind outside 1 to 12 matches no
// entry and leaves them all 0, a record with nothing chosen.
inline TransferRecord KindRecord(int kind) {
  TransferRecord record;
  for (int k = 1; k <= 12; ++k) record.emplace_back(static_cast<std::int16_t>(k == kind ? 1 : 0));
  return record;
}

inline DialogTemplate CentreTemplate() {
  DialogTemplate dialog{"DEF_PROSP", "Proiezioni sferiche, cilindriche e \"Quilmora\"", 231, 163, "Helv", 8,
                        true, false, {}};
  dialog.controls = {
      {-1, ControlKind::RecessedFrame, "Centro di Proiezione (PV) e Raggio.", 9, 7, 213, 107, false, 0},
      {-1, ControlKind::DividingLine, "", 1, 124, 230, 1, false, 0},
      {1, ControlKind::DefaultButton, "", 75, 133, 37, 26, true, 0},
      {2, ControlKind::Button, "", 132, 133, 37, 26, true, 0},
      {1550, ControlKind::EditField, "", 36, 30, 29, 12, true, 9},
      {1551, ControlKind::EditField, "", 109, 30, 29, 12, true, 9},
      {1552, ControlKind::EditField, "", 185, 30, 29, 12, true, 9},
      {-1, ControlKind::Label, "X PV", 15, 32, 19, 8, false, 0},
      {-1, ControlKind::Label, "Y PV", 89, 32, 18, 8, false, 0},
      {-1, ControlKind::Label, "Z PV", 165, 32, 18, 8, false, 0},
      {999, ControlKind::Label, "Coordinate X, Y, Z del Centro di Proiezione (PV).", 14, 20, 192, 8, false, 0},
      {999, ControlKind::Label, "Il piano finale della rapresentazione è parallelo a XZ.", 12, 88, 206, 8, false, 0},
      {999, ControlKind::Label, "Il Raggio della sfera, cilindro o cerchio non deve essere nullo.", 12, 99, 206, 8,
       false, 0},
      {1553, ControlKind::EditField, "", 109, 54, 29, 12, true, 9},
      {-1, ControlKind::Label, "Raggio", 82, 56, 26, 8, false, 0},
      {999, ControlKind::Label, "Il Punto Direzione è fissato lungo l'asse Y, verso positivo.", 12, 77, 206, 8, false,
       0},
  };
  return dialog;
}

// The values stay text, unparsed, so a test can pass malformed or empty numbers. The radius comes
// last, as field 1553 follows 1550 to 1552 in CentreTemplate.
inline TransferRecord CentreRecord(std::string x, std::string y, std::string z, std::string radius) {
  return {std::move(x), std::move(y), std::move(z), std::move(radius)};
}

inline DialogTemplate IntroTemplate() {
  DialogTemplate dialog{"INIZIO", "", 235, 202, "Helv", 8, false, true, {}};
  dialog.controls = {
      {-1, ControlKind::RecessedFrame, "", 6, 6, 223, 165, false, 0},
      {-1, ControlKind::Icon, "StepIcon1", 195, 12, 20, 20, false, 0},
      {-1, ControlKind::Label, "Il programma Quilmora deforma prospetticamente", 12, 60, 210, 8, false, 0},
      {1, ControlKind::DefaultButton, "", 99, 176, 37, 22, true, 0},
  };
  return dialog;
}

}  // namespace quilmora::platform::testing
