#pragma once

#include <string>
#include <string_view>

namespace quilmora {

// The width every working name is shown and written in.
inline constexpr std::size_t kWorkingNameWidth = 80;

// A file name derived from one the user chose: the base, a point, a
// lower-case extension, padded with blanks to 80 characters where it is shown
// or written. A longer path is kept whole. Handed to the file system without
// its trailing blanks. Empty (no characters) until it is first set.
class WorkingName {
 public:
  WorkingName() = default;
  // `padded` as shown: the name followed by its blanks.
  explicit WorkingName(std::string padded) : text_(std::move(padded)) {}

  // As shown and written: at least 80 characters, with the trailing blanks.
  const std::string& text() const { return text_; }
  // As handed to the file system: without the trailing blanks.
  std::string_view fileName() const;
  bool empty() const { return text_.empty(); }

  friend bool operator==(const WorkingName&, const WorkingName&) = default;

 private:
  std::string text_;
};

// The working name of `chosen` with `extension` (given without the point):
// the extension of the last path component is replaced, or added when the
// file name has none; blanks and letter case are kept.
WorkingName DeriveWorkingName(std::string_view chosen, std::string_view extension);

// True when the file exists and can be opened for reading; the file is left
// as it was. An empty name gives false.
bool CanOpenForReading(std::string_view name);
// True when the file can be written as the run writes it (a new file beside
// it that then takes its name, or in place where its folder takes no new
// file: textio/replaced_file.h). Nothing is created, emptied or changed: an
// existing file stays as it was, a missing one stays missing. An empty name
// gives false.
bool CanCreate(std::string_view name);
// As CanCreate: 0 when the file can be written, otherwise the failure number
// (the system's errno; ENOENT for an empty name).
int CreateFailure(std::string_view name);

// True when both names exist and are one file (the same device and inode):
// another spelling of the path, a symbolic or a hard link. Writing to one of
// them empties the other.
bool NameTheSameFile(std::string_view a, std::string_view b);

}  // namespace quilmora
