#include "run/history.h"

#include <filesystem>
#include <system_error>

#include "params/parameter_file.h"
#include "run/record_lines.h"
#include "textio/clock.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

// 43 times a hyphen and a blank, then one more hyphen: 87 characters.
std::string Separator() {
  std::string line;
  for (int i = 0; i < 43; ++i) line += "- ";
  line += '-';
  return line;
}

// The file-exists probe. A history file that exists but cannot be read is
// still appended to (which stops the run if it cannot be written either),
// never created anew: creating it would empty the records it holds.
bool HistoryExists(const WorkingName& name) {
  if (CanOpenForReading(name.text())) return true;
  std::error_code error;
  return !name.fileName().empty() && std::filesystem::exists(std::filesystem::path(name.fileName()), error);
}

}  // namespace

void WriteHistoryRecord(const WorkingState& state, RunTimestamp& stamp) {
  TextFile file;
  if (HistoryExists(state.historyName)) {
    OpenForAppending(file, state.historyName.text());
  } else {
    CreateForWriting(file, state.historyName.text());
    WriteText(file, kBanner);
    EndLine(file);
    WriteInputNameLine(file, state);
    EndLine(file);
  }

  const TimeOfDay time = ReadTimeOfDay();
  const CalendarDate date = ReadDate();
  stamp.hour = time.hour;
  stamp.minute = time.minute;
  stamp.second = time.second;
  stamp.day = date.day;
  stamp.month = date.month;
  stamp.year = date.year;

  WriteRunDescription(file, state, stamp);
  EndLine(file);
  WriteText(file, Separator());
  EndLine(file);
  EndLine(file);
  if (state.curves.on) {
    // How a curve-mode output was made, after the lines every record has.
    WriteCurveModeLine(file, state);
  }
  // Where the eye looked, when not straight along +Y.
  WriteViewLine(file, state);
  CloseFile(file);
}

void WriteHistoryStop(const WorkingState& state, const Failure& failure) {
  CatchFailure([&] {
    TextFile file;
    OpenForAppending(file, state.historyName.text());
    WriteText(file, kHistoryStopText);
    WriteText(file, DescribeStop(failure.failureNumber, failure.detail));
    EndLine(file);
    CloseFile(file);
  });
}

}  // namespace quilmora
