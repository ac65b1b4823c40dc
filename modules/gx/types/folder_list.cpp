// The folders a path editor may reach: the installation folder and the station
// folder. A typed or listed path is taken only when it stays inside one of them
// once its links are followed; ".." never counts as a way out or in.
#include <fnmatch.h>

#include <algorithm>
#include <system_error>

#include "modules/gx/data/paths.h"
#include "modules/gx/types/type_editors.h"
#include "modules/zf/glob.h"
#include "modules/zf/zf.h"
#include "runtime/core/station_folder.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// True when Path (canonical) is Root or lies below it.
bool inside(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

void addRoot(std::vector<FolderRoot>& roots, std::string caption, const fs::path& folder) {
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return;
  fs::path canonical = fs::canonical(folder, error);
  if (!error) roots.push_back({std::move(caption), std::move(canonical)});
}

}  // namespace

std::vector<FolderRoot> gxEditorRoots() {
  std::vector<FolderRoot> roots;
  if (const std::optional<std::string> installation = hostPath(clip(zf_glob.ZFSYSTEMPATH)); installation)
    addRoot(roots, "Installation folder", *installation);
  addRoot(roots, "Station folder", stationFolder());
  return roots;
}

std::optional<fs::path> gxConfinedPath(std::string_view systemPathText, const std::vector<FolderRoot>& roots) {
  const std::string typed(trim(systemPathText));
  if (typed.empty()) return std::nullopt;
  const std::optional<std::string> host = hostPath(ZFMAKEPATH(typed));
  if (!host) return std::nullopt;
  const fs::path path(*host);
  if (!path.is_absolute() || std::any_of(path.begin(), path.end(), [](const fs::path& step) { return step == ".."; }))
    return std::nullopt;
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(path, error);
  if (error) return std::nullopt;
  for (const FolderRoot& root : roots)
    if (inside(resolved, root.folder)) return resolved;
  return std::nullopt;
}

// ---- The folder list

FolderList::FolderList(bool filesToo, std::string_view start) : filesToo_(filesToo), roots_(gxEditorRoots()) {
  std::optional<fs::path> folder = gxConfinedPath(start, roots_);
  std::error_code error;
  if (folder && !fs::is_directory(*folder, error)) {
    const std::string name = folder->filename().string();
    if (name.find_first_of("*?") != std::string::npos) filter_ = name;
    folder = folder->parent_path();
  }
  show(folder && fs::is_directory(*folder, error) ? folder : std::nullopt);
}

std::string FolderList::where() const { return folder_ ? systemPath(folder_->string()) : std::string(); }

std::optional<std::string> FolderList::pick(int row) {
  if (row < 1 || row > static_cast<int>(entries_.size())) return std::nullopt;
  const fs::path picked = entries_[static_cast<std::size_t>(row) - 1];
  std::error_code error;
  if (fs::is_directory(picked, error)) show(picked);
  return systemPath(picked.string());
}

void FolderList::up() {
  if (!folder_) return;
  const bool atRoot = std::ranges::any_of(roots_, [&](const FolderRoot& root) { return root.folder == *folder_; });
  show(atRoot ? std::nullopt : std::optional<fs::path>(folder_->parent_path()));
}

void FolderList::show(std::optional<fs::path> folder) {
  folder_ = std::move(folder);
  entries_.clear();
  rows_.rows.clear();
  if (!folder_) {
    for (const FolderRoot& root : roots_) {
      entries_.push_back(root.folder);
      rows_.rows.push_back({root.caption, "Folder"});
    }
    return;
  }
  std::vector<fs::path> folders, files;
  std::error_code error;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(*folder_, fs::directory_options::skip_permission_denied, error)) {
    // Only what stays inside the roots once its links are followed.
    const std::optional<fs::path> confined = gxConfinedPath(systemPath(entry.path().string()), roots_);
    if (!confined) continue;
    std::error_code kind;
    if (fs::is_directory(*confined, kind)) folders.push_back(entry.path());
    else if (filesToo_ && (filter_.empty() || fnmatch(filter_.c_str(), entry.path().filename().c_str(), FNM_CASEFOLD) == 0))
      files.push_back(entry.path());
  }
  std::ranges::sort(folders);
  std::ranges::sort(files);
  for (const fs::path& path : folders) {
    entries_.push_back(path);
    rows_.rows.push_back({path.filename().string(), "Folder"});
  }
  for (const fs::path& path : files) {
    entries_.push_back(path);
    rows_.rows.push_back({path.filename().string(), "File"});
  }
}

}  // namespace corvane
