#pragma once

// Where each file dialog of the desktop program opens: in the folder of the
// file it last chose, whatever the other dialogs chose since.

#include <filesystem>
#include <string>
#include <string_view>

namespace quilmora {

// The folder of `name`; empty when it names none.
inline std::string FolderOf(std::string_view name) {
  return std::filesystem::path(name).parent_path().string();
}

// The buffer a file-open dialog is given: `filter` behind `folder`, or the
// filter alone when there is no folder yet (the platform then opens where
// it opened last).
inline std::string FileDialogBuffer(std::string_view folder, std::string_view filter) {
  if (folder.empty()) return std::string(filter);
  std::string buffer(folder);
  if (buffer.back() != '/') buffer += '/';
  buffer += filter;
  return buffer;
}

// The folders the shell remembers for the dialogs whose files the working
// state does not keep.
struct FileFolders {
  std::string parameters;  // of "Carica parametri..."
};

}  // namespace quilmora
