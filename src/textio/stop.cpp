#include "textio/stop.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace quilmora {
namespace {

StopHandler installed = nullptr;

// The system's own numbers have no text of the operating system.
const char* OwnFailureText(int failureNumber) {
  switch (failureNumber) {
    case kFailureShortWrite: return "scrittura incompleta (disco pieno)";
    case kFailureInvalidNumber: return "formato numerico non valido";
    case kFailureDivisionByZero: return "divisione per zero";
    case kFailureOutOfMemory: return "memoria esaurita";
    case kFailureOverflow: return "overflow aritmetico";
    case kFailureUnderflow: return "underflow aritmetico";
    case kFailureInvalidOperation: return "operazione aritmetica non valida";
    default: return nullptr;
  }
}

// Exhausted memory ends the program like every other unrecoverable error,
// not in an uncaught exception. The handler takes itself away first: should
// the stop find no memory either, that ends in std::terminate instead of
// coming back here.
void StopOnExhaustedMemory() {
  std::set_new_handler(nullptr);
  UnrecoverableErrorStop(kFailureOutOfMemory);
}

}  // namespace

StopHandler SetStopHandler(StopHandler handler) {
  StopHandler previous = installed;
  installed = handler;
  std::set_new_handler(StopOnExhaustedMemory);
  return previous;
}

void UnrecoverableErrorStop(int failureNumber, const StopDetail& detail) {
  StopHandler handler = installed != nullptr ? installed : ConsoleStopHandler;
  handler(failureNumber, detail);
  // A handler that returns breaks the promise that nothing after the failing
  // operation runs.
  std::abort();
}

std::string DescribeStop(int failureNumber, const StopDetail& detail) {
  std::string text = "errore " + std::to_string(failureNumber);
  if (!detail.operation.empty()) text += " in " + detail.operation;
  if (!detail.fileName.empty()) text += ", file \"" + detail.fileName + "\"";
  if (detail.lineNumber > 0) text += ", riga " + std::to_string(detail.lineNumber);
  const char* own = OwnFailureText(failureNumber);
  if (!detail.systemMessage.empty()) {
    text += ": " + detail.systemMessage;
  } else if (own != nullptr) {
    text += ": ";
    text += own;
  }
  return text;
}

void ConsoleStopHandler(int failureNumber, const StopDetail& detail) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n%s\n", kStopText, DescribeStop(failureNumber, detail).c_str());
  std::fflush(stderr);
  // _exit, not exit: no destructor and no atexit handler may pass on what the
  // program's files still hold in their buffers.
  _exit(failureNumber);
}

}  // namespace quilmora
