#include "textio/stop.h"

#include <cstdlib>

namespace quilmora {
namespace {
StopHandler installed = nullptr;
}

StopHandler SetStopHandler(StopHandler handler) {
  StopHandler previous = installed;
  installed = handler;
  return previous;
}

void UnrecoverableErrorStop(int failureNumber, const StopDetail& detail) {
  if (installed != nullptr) installed(failureNumber, detail);
  std::abort();
}

std::string DescribeStop(int failureNumber, const StopDetail&) { return std::to_string(failureNumber); }

}  // namespace quilmora
