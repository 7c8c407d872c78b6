#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>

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
inline constexpr int kFailureTooManyEntities = 221;  // blocks beyond the entity limit (curve mode)

// What is known of a stop: the batch command prints it on standard error,
// the desktop program shows it below the alert's text.
struct StopDetail {
  std::string operation;  // "apertura", "lettura", "scrittura", ...
  std::string fileName;   // without trailing blanks; empty when none
  long lineNumber = 0;    // 1-based line of the file where known, else 0
  std::string systemMessage;  // the operating system's text, when any
};

// An unrecoverable failure, as the core hands it to its caller: the
// failure number (one of the above, or errno) and what is known of it.
struct Failure {
  int failureNumber = 0;
  StopDetail detail;
};

// The Italian texts of the stop alert.
inline constexpr const char* kStopText = "ERRORE NON RECUPERABILE. TERMINO IL PROGRAMMA.";
inline constexpr const char* kStopCaption = "Errore non recuperabile";

// Stops the work in progress: throws Failure{failureNumber, detail}, which
// unwinds to the job that started the work (CatchFailure). Nothing after the
// failing operation runs; an open TextFile loses what it still buffers, so a
// stop leaves on disk only what had reached it.
[[noreturn, gnu::cold]] void UnrecoverableErrorStop(int failureNumber, const StopDetail& detail = {});

// Runs `work` and returns the failure that stopped it, none when it ended.
// Exhausted memory (std::bad_alloc, from anywhere) is kFailureOutOfMemory.
template <typename Work>
std::optional<Failure> CatchFailure(Work&& work) {
  try {
    std::forward<Work>(work)();
  } catch (const Failure& failure) {
    return failure;
  } catch (const std::bad_alloc&) {
    return Failure{kFailureOutOfMemory, {}};
  }
  return std::nullopt;
}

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

// What a refused file operation that does not stop the program tells below
// its message, one fact a line: the file, the operation and the reason, each
// only when known ("File: /modelli/uscita.dxf\nOperazione: creazione\n
// Causa: permesso negato").
std::string DescribeFileFailure(const Failure& failure);

// The console's account of a stop: what standard output holds is passed on
// first, then the stop text and the detail line go to standard error.
void PrintStop(const Failure& failure);

}  // namespace quilmora
