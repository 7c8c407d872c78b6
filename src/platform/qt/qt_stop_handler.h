#pragma once

namespace quilmora::platform {

class QtPlatform;

// Makes the desktop program's alert the way UnrecoverableErrorStop ends the
// program: the beep and the stop box "ERRORE NON RECUPERABILE. TERMINO IL
// PROGRAMMA." owned by the active window, with the stop's detail (file,
// line, reason in Italian) below the text, then the end of the process with
// the failure number. Nothing of the program runs in between, and nothing is
// cleaned up. `platform` must live until the program ends.
void InstallQtStopHandler(QtPlatform& platform);

}  // namespace quilmora::platform
