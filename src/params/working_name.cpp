#include "params/working_name.h"

#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <cctype>
#include <string>

#include "textio/replaced_file.h"
#include "textio/text_file.h"

namespace quilmora {

std::string_view WorkingName::fileName() const {
  std::string_view name = text_;
  const std::size_t last = name.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

WorkingName DeriveWorkingName(std::string_view chosen, std::string_view extension) {
  // Only the last path component has an extension: a point in a directory
  // name (/home/a/v1.2/casa.dxf) must not move the file to another directory.
  const std::size_t slash = chosen.rfind('/');
  const std::size_t fileStart = slash == std::string_view::npos ? 0 : slash + 1;

  // The extension point is the last point of the file name that follows some
  // other character: the points a hidden file's name begins with are part of
  // its base (.profile gets .profile.dxf).
  std::size_t firstOther = fileStart;
  while (firstOther < chosen.size() && chosen[firstOther] == '.') ++firstOther;
  std::size_t baseEnd = chosen.size();
  const std::size_t point = chosen.rfind('.');
  if (point != std::string_view::npos && point >= firstOther) baseEnd = point;

  std::string text;
  text.reserve(std::max(kWorkingNameWidth, baseEnd + 1 + extension.size()));
  text.append(chosen.substr(0, baseEnd));
  text.push_back('.');
  for (char c : extension) text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (text.size() < kWorkingNameWidth) text.append(kWorkingNameWidth - text.size(), ' ');
  return WorkingName(std::move(text));
}

namespace {

// A name of no characters (or of blanks only, which are not part of a file
// name) names no file.
bool NamesNoFile(std::string_view name) { return name.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

bool CanOpenForReading(std::string_view name) {
  if (NamesNoFile(name)) return false;
  TextFile file;
  if (TryOpenForReading(file, name) != 0) return false;
  CloseFile(file);
  return true;
}

int CreateFailure(std::string_view name) {
  if (NamesNoFile(name)) return ENOENT;
  std::string fileName(name);
  fileName.erase(fileName.find_last_not_of(' ') + 1);
  return ReplacementFailure(fileName);
}

bool CanCreate(std::string_view name) { return CreateFailure(name) == 0; }

bool NameTheSameFile(std::string_view a, std::string_view b) {
  const WorkingName first{std::string(a)};
  const WorkingName second{std::string(b)};
  const std::string firstName(first.fileName());
  const std::string secondName(second.fileName());
  if (firstName.empty() || secondName.empty()) return false;
  struct stat firstStatus {};
  struct stat secondStatus {};
  return ::stat(firstName.c_str(), &firstStatus) == 0 && ::stat(secondName.c_str(), &secondStatus) == 0 &&
         firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}

}  // namespace quilmora
