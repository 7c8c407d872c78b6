#pragma once

#include <cstdint>
#include <string>

namespace quilmora {

// The system's own failure numbers; every other number is the operating
// system's error code (errno) for a refused open, create, read, write or close.
inline constexpr int kFailureShortWrite = 101;      // also a full disk
inline constexpr int kFailureInvalidNumber = 106;   // a word that is not a number
inline constexpr int kFailureDivisionByZero = 200;
inline constexpr int kFailureOutOfMemory = 203;     // exhausted memory
inline constexpr int kFailureOverflow = 205;        // an infinite coordinate
inline constexpr int kFailureUnderflow = 206;
inline constexpr int kFailureInvalidOperation = 207; // a NaN coordinate
inline constexpr int kFailureBlockCycle = 220;       // a block that inserts itself (curve mode)

// What is known of a stop: the batch command prints it on standard error,
// the desktop program shows it below the alert's text.
struct StopDetail {
  std::string operation;  // "apertura", "lettura", "scrittura", ...
  std::string fileName;   // without trailing blanks; empty when none
  long lineNumber = 0;    // 1-based line of the file where known, else 0
  std::string systemMessage;  // the operating system's text, when any
};

// The way the program ends on an unrecoverable error. A handler must not
// return (it exits, or in tests throws); if it does, the process aborts.
using StopHandler = void (*)(int failureNumber, const StopDetail& detail);

// Installs `handler` and returns the one it replaces. Start-up installs one.
// From then on exhausted memory is a stop too, with kFailureOutOfMemory.
StopHandler SetStopHandler(StopHandler handler);

// The Italian texts of the stop alert.
inline constexpr const char* kStopText = "ERRORE NON RECUPERABILE. TERMINO IL PROGRAMMA.";
inline constexpr const char* kStopCaption = "Errore non recuperabile";

// Ends the program through the installed handler; never returns.
[[noreturn]] void UnrecoverableErrorStop(int failureNumber, const StopDetail& detail = {});

// Why the program stops, in Italian whatever the system's language: the
// program's own text for the failures a user meets (a missing file, no
// permission, a full disk, a word that is not a number, a file too large,
// exhausted memory), otherwise the system's text; empty when nothing is
// known.
std::string StopReason(int failureNumber, const StopDetail& detail);

// A detail line for standard error: operation, file, line, the reason.
std::string DescribeStop(int failureNumber, const StopDetail& detail);

// The detail below the stop alert's text, one fact a line, each only when
// known: the file, the line, the operation, the reason, and always the
// failure number; for instance "File: /modelli/casa.dxf\nRiga: 12\n
// Operazione: lettura\nCausa: formato numerico non valido\nCodice di
// errore: 106".
std::string DescribeStopForAlert(int failureNumber, const StopDetail& detail);

// The batch command's way to stop: the stop text and the detail line on
// standard error, then the end of the process with the failure number as its
// status. Nothing is cleaned up: open files lose what is still buffered.
// UnrecoverableErrorStop uses it while no handler is installed.
[[noreturn]] void ConsoleStopHandler(int failureNumber, const StopDetail& detail);

}  // namespace quilmora
