#include "textio/stop.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quilmora {
namespace {

// The system's errors a user meets, told in the program's own words: the
// system's texts follow its locale, and many machines have no Italian one.
struct SystemReason {
  int error;
  const char* text;
};
constexpr SystemReason kSystemReasons[] = {
    {ENOENT, "il file o la cartella non esiste"},
    {ENOTDIR, "una parte del percorso non è una cartella"},
    {EISDIR, "il nome è quello di una cartella"},
    {EACCES, "permesso negato"},
    {EPERM, "operazione non permessa"},
    {EROFS, "il disco è protetto in scrittura"},
    {ENOSPC, "il disco è pieno"},
    {EDQUOT, "lo spazio concesso sul disco è esaurito"},
    {EFBIG, "il file è troppo grande"},
    {EOVERFLOW, "il file è troppo grande"},
    {ENOMEM, "memoria esaurita"},
};

const char* SystemReasonText(int error) {
  for (const SystemReason& reason : kSystemReasons)
    if (reason.error == error) return reason.text;
  return nullptr;
}

// The system's own numbers have no text of the operating system.
const char* OwnFailureText(int failureNumber) {
  switch (failureNumber) {
    case kFailureStoppedByUser: return "interrotto dall'utente";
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

}  // namespace

void UnrecoverableErrorStop(int failureNumber, const StopDetail& detail) { throw Failure{failureNumber, detail}; }

std::string StopReason(int failureNumber, const StopDetail& detail) {
  if (const char* own = OwnFailureText(failureNumber)) {
    // A full disk in any of its guises ends as a short write; the system's
    // text tells which.
    if (failureNumber == kFailureShortWrite && !detail.systemMessage.empty()) {
      for (const SystemReason& reason : kSystemReasons)
        if (detail.systemMessage == std::strerror(reason.error)) return reason.text;
    }
    return own;
  }
  if (const char* text = SystemReasonText(failureNumber)) return text;
  return detail.systemMessage;
}

std::string DescribeStop(int failureNumber, const StopDetail& detail) {
  std::string text = "errore " + std::to_string(failureNumber);
  if (!detail.operation.empty()) text += " in " + detail.operation;
  if (!detail.fileName.empty()) text += ", file \"" + detail.fileName + "\"";
  if (detail.lineNumber > 0) text += ", riga " + std::to_string(detail.lineNumber);
  if (const std::string reason = StopReason(failureNumber, detail); !reason.empty()) text += ": " + reason;
  return text;
}

namespace {

// The alert's lines of what is known, one fact a line: the file, the line
// (when `withLine`), the operation, the reason.
std::string DetailLines(int failureNumber, const StopDetail& detail, bool withLine) {
  std::string text;
  const auto add = [&text](const std::string& line) { text += (text.empty() ? "" : "\n") + line; };
  if (!detail.fileName.empty()) add("File: " + detail.fileName);
  if (withLine && detail.lineNumber > 0) add("Riga: " + std::to_string(detail.lineNumber));
  if (!detail.operation.empty()) add("Operazione: " + detail.operation);
  if (const std::string reason = StopReason(failureNumber, detail); !reason.empty()) add("Causa: " + reason);
  return text;
}

}  // namespace

std::string DescribeStopForAlert(int failureNumber, const StopDetail& detail) {
  std::string text = DetailLines(failureNumber, detail, true);
  text += (text.empty() ? "" : "\n") + std::string("Codice di errore: ") + std::to_string(failureNumber);
  return text;
}

std::string DescribeFileFailure(const Failure& failure) { return DetailLines(failure.failureNumber, failure.detail, false); }

void PrintStop(const Failure& failure) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n%s\n", kStopText, DescribeStop(failure.failureNumber, failure.detail).c_str());
  if (!failure.filesLeft.empty()) std::fprintf(stderr, "%s\n", failure.filesLeft.c_str());
  std::fflush(stderr);
}

}  // namespace quilmora
