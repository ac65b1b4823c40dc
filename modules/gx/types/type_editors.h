// The editors of gx's logical types: one small modal window with a typed entry
// for every plain type, and for path and folder names a folder list kept inside
// the installation folder and the station folder; pickers and tick boxes for
// the types on gx's tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value_ref.h"
#include "runtime/ui/ui.h"

namespace corvane {

// The EDIT member of the plain types: opens "Edit <type name>" on the caller's
// thread beside the field it came from. True when the user accepted a valid
// value, which is then in Value and its display text in Text; Cancel, closing
// and a view-only edit leave both as they were.
uint8_t gxPlainEdit(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly);

// The EDIT member of the types on gx's tables. GHeader, GLine and SSClass pick
// a record from a list ("Select Generic Header", "Select Generic Line", "Select
// Set Name"); SSet and MSet open "Edit <type name>" with one tick box per bit of
// their class (a set without a class picks its class first). Same results as
// gxPlainEdit.
uint8_t gxTableTypeEdit(int16_t type, ValueRef value, std::string& text, std::string_view title, uint8_t viewOnly);

// ---- The folders a path editor may show: the installation folder and the
// station folder, each with what lies below it, and nothing else.
struct FolderRoot {
  std::string caption;              // "Installation folder", "Station folder"
  std::filesystem::path folder;     // canonical
};
std::vector<FolderRoot> gxEditorRoots();
// The host path a typed system path names (expanded as stored paths are), when
// it stays inside one of Roots: nothing for a path with a ".." step, one outside
// every root, or one whose links lead out.
std::optional<std::filesystem::path> gxConfinedPath(std::string_view systemPathText,
                                                    const std::vector<FolderRoot>& roots);

// What a path editor's folder list shows: at the top the roots, below them one
// folder's sub-folders and (FilesToo) its files, each row a name and "Folder" or
// "File". Entries whose links lead out of the roots are left out.
class FolderList {
 public:
  // Starts in the folder Start names (its folder, for a file) when it is inside
  // a root, else at the top; a wildcard file name ("*.csv") filters the files.
  FolderList(bool filesToo, std::string_view start);
  const ListQueue& rows() const { return rows_; }
  // The folder shown, as a system path; blank at the top.
  std::string where() const;
  // Row Row (1-based) picked: a folder is entered. The picked entry as a system path.
  std::optional<std::string> pick(int row);
  // Up one folder; from a root to the top.
  void up();

 private:
  void show(std::optional<std::filesystem::path> folder);

  bool filesToo_;
  std::string filter_;
  std::vector<FolderRoot> roots_;
  std::optional<std::filesystem::path> folder_;  // nothing: the top
  std::vector<std::filesystem::path> entries_;   // the path of each row
  ListQueue rows_;
};

}  // namespace corvane
