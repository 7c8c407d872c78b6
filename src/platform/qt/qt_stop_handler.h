#pragma once

namespace quilmora {
struct Failure;
}

namespace quilmora::platform {

class QtPlatform;

// The desktop program's end on an unrecoverable failure: the beep and the stop box "ERRORE NON RECUPERABILE. TERMINO IL
// PROGRAMMA." owned by the active window, with the stop's detail (file,
// line, reason in Italian) below the text, then the end of the process with
// the failure number. Nothing of the program runs in between, and nothing is
// cleaned up.
[[noreturn]] void EndWithStopAlert(QtPlatform& platform, const Failure& failure);

}  // namespace quilmora::platform
