#pragma once

// Shared by the fuzz harnesses: a private scratch directory, and a stop that
// unwinds back into the harness instead of ending the process.

#include <string>
#include <string_view>
#include <vector>

#include "params/working_state.h"
#include "textio/stop.h"

namespace quilmora::fuzz {

// A stop, as a harness catches it.
using Stopped = Failure;

// Makes the scratch directory once;
// the directory is removed when the process ends normally.
const std::string& ScratchDirectory();

// Names a run's files in the scratch directory: the input model
// "modello.dxf" and its history, the output "uscita.dxf" and its parameter
// file and listing; the history and listing an earlier input left are
// removed. Returns the output's path.
std::string NameRunFiles(WorkingState& state);

// Writes `data` to `path`, replacing it.
void WriteWholeFile(const std::string& path, std::string_view data);
std::string ReadWholeFile(const std::string& path);

// The lines of a file as the reader sees them: its readable content (up to
// the first Ctrl-Z) split at CR LF, a lone CR and a lone LF; a last line
// without a line end is kept.
std::vector<std::string_view> ReaderLines(std::string_view content);
// The lines of a file the system wrote, split at CR LF only; false when the
// text holds a lone CR or LF, or does not end with a line end.
bool WrittenLines(std::string_view text, std::vector<std::string_view>& lines);

// Curve mode's output: every line ends CR LF and no line spells an
// infinite or undefined value ("inf", "nan", in any case) that is not a
// line of the input or the number word of one (a head value kept as read).
bool CurveOutputIsSound(std::string_view model, const std::string& output);

// Whether curve mode would explode more block copies than a harness can
// afford. Its work grows with the product of the INSERTs' column and row
// counts (70, 71) over every level of nesting, with no bound of its own
// yet: an input with more than kMostInserts INSERTs, or an INSERT asking
// for more than kMostInsertCopies copies, is left out rather than reported
// as a hang. Read in pairs of lines as the reader reads them: a code 70 or
// 71 after an INSERT (before the next entity) is taken for its count, and
// a count that is no number for too many.
inline constexpr int kMostInserts = 4;
inline constexpr long kMostInsertCopies = 4;
bool TooManyBlockCopies(std::string_view model);

}  // namespace quilmora::fuzz
