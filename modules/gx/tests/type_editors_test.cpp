// The editors of gx's plain types through the headless driver: a field's
// ellipsis opens "Edit <type>" on the field's own thread, beside the field;
// OK hands back the typed value, Cancel and a view-only edit leave it; a refused
// text keeps the editor open; path and folder names are picked from a folder
// list that never leaves the installation and station folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "modules/gx/tests/ui_fixture.h"
#include "modules/gx/types/type_editors.h"
#include "modules/zf/glob.h"
#include "modules/zv/zv.h"
#include "runtime/core/station_folder.h"
#include "runtime/core/text.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

enum class Press { OK, Cancel, ViewOnly };

// The field's value in a variable of its kind (a number or a text), or packed.
struct Packed {
  std::string bytes;
  bool operator==(const Packed&) const = default;
};
using Held = std::variant<double, std::string, Packed>;

// A packed value of the type, from its symbols.
Packed packed(int16_t type, std::string_view symbols) { return {ZVMAKEPACKED(type, symbols)}; }

uint8_t edit(int16_t type, Held& held, std::string& text, std::string_view title, uint8_t viewOnly) {
  if (auto* number = std::get_if<double>(&held)) return ZVEDIT(type, *number, text, title, viewOnly);
  if (auto* words = std::get_if<std::string>(&held)) return ZVEDIT(type, *words, text, title, viewOnly);
  return ZVPACKEDEDIT(type, std::get<Packed>(held).bytes, text, title, viewOnly);
}

std::string shown(int16_t type, Held& held) {
  std::string text;
  if (auto* number = std::get_if<double>(&held)) ZVFORMAT(type, *number, text, 0);
  else if (auto* words = std::get_if<std::string>(&held)) ZVFORMAT(type, *words, text, 0);
  else ZVPACKEDFORMAT(type, std::get<Packed>(held).bytes, text, 0);
  return text;
}

struct EditCase {
  int16_t type;
  Held start;
  std::string shownAtOpen;  // what the editor's entry shows
  std::string typed;        // typed into the entry (nothing when empty)
  Press press;
  std::string after;        // the value's display text afterwards
};

class TypeEditors : public UiServices {
 protected:
  // Opens form "Field" with the field focused; its ellipsis edits Held and ends the form.
  int openField(int16_t type, Held& held, uint8_t viewOnly, std::string_view title = {}) {
    return run([this, type, &held, viewOnly, title] {
      Window form("Field");
      const int entry = form.bind(ControlKind::Entry, "?Value", fieldText_);
      form.add(ControlKind::Button, "?Edit", "...");
      form.open();
      form.select(entry);
      fieldThread_ = threadNumber();
      while (form.accept()) {
        if (form.event().code != event::kAccepted || form.field() != form.number("?Edit")) continue;
        accepted_ = edit(type, held, fieldText_, title, viewOnly);
        form.breakLoop();
      }
      form.close();
    });
  }
  // Presses the ellipsis; the editor once it is there, checked to stand beside the field.
  std::optional<WindowState> openEditor(int16_t type) {
    const std::optional<WindowState> form = driver_.waitWindow("Field");
    if (!form || !driver_.press(form->id, "?Edit")) return std::nullopt;
    std::optional<WindowState> editor = driver_.waitWindow("Edit " + std::string(clip(ZVTYPENAME(type))));
    if (!editor) return std::nullopt;
    EXPECT_EQ(editor->thread, form->thread);  // a nested modal window of the field's thread
    EXPECT_TRUE(editor->modal);
    EXPECT_EQ(editor->besideWindow, form->id);
    EXPECT_EQ(editor->besideControl, form->focus);
    return editor;
  }
  std::string fieldText_ = "as the form had it";
  uint8_t accepted_ = 0;
  int fieldThread_ = 0;
};

TEST_F(TypeEditors, EveryPlainTypeAcceptsCancelsAndShowsReadOnly) {
  const std::vector<EditCase> cases = {
      {kTypeDate, 0.0, "", "05/03/2007", Press::OK, "05/03/2007"},
      {kTypeDate, -1.0, "TBD", "ASAP", Press::Cancel, "TBD"},
      {kTypeDate, -1000000.0, "ASAP", "", Press::ViewOnly, "ASAP"},
      {kTypeClock, 0.0, "", "12:30", Press::OK, "12:30:00"},
      {kTypeDays, 3.0, "3", "-14", Press::OK, "-14"},
      {kTypeInt, 5.0, "5", "1,234", Press::OK, "1234"},
      {kTypeShort, 7.0, "7", "8", Press::Cancel, "7"},
      {kTypeByte, 9.0, "9", "", Press::ViewOnly, "9"},
      {kTypeReal, 0.0, "0", "2.675", Press::OK, "2.675"},
      {kTypePercent, 12.5, "12.5", "15", Press::Cancel, "12.5"},
      {kTypeFlag, 0.0, "No", "y", Press::OK, "Yes"},
      {kTypeFlagAsk, 1.0, "Yes", "ask", Press::OK, "Ask"},
      {kTypePicture, std::string("@d6b"), "@d6b", "@n10.2", Press::OK, "@n10.2"},
      {kTypeStr, std::string("Bolt, M6"), "Bolt, M6", "Nut, M6", Press::OK, "Nut, M6"},
      {kTypeStr, std::string("Bolt, M6"), "Bolt, M6", "", Press::ViewOnly, "Bolt, M6"},
      {kTypeColour, 0.0, "000000000h", "00FF00H", Press::OK, "00000FF00h"},
      {kTypeListName, std::string("Calls"), "Calls", "Visits", Press::Cancel, "Calls"},
      // Packed values: packed back when accepted, byte for byte as they were when not.
      {kTypeDate, packed(kTypeDate, "75307"), "05/03/2007", "+7", Press::OK, "+7"},
      {kTypeInt, packed(kTypeInt, "12"), "12", "13", Press::Cancel, "12"},
      {kTypeStr, packed(kTypeStr, "Bolt"), "Bolt", "Nut", Press::OK, "Nut"},
      {kTypePathNam, std::string("reports\\week.txt"), "reports\\week.txt", "", Press::ViewOnly, "reports\\week.txt"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(ZVTYPENAME(c.type) + " typed \"" + c.typed + "\"");
    fieldText_ = "as the form had it";
    accepted_ = false;
    Held held = c.start;
    const Held before = held;
    const bool viewOnly = c.press == Press::ViewOnly;
    const int thread = openField(c.type, held, viewOnly);
    const std::optional<WindowState> editor = openEditor(c.type);
    ASSERT_TRUE(editor);
    EXPECT_EQ(driver_.shows(editor->id, "?Value"), c.shownAtOpen);
    EXPECT_EQ(driver_.control(editor->id, "?Value")->readOnly, viewOnly);
    EXPECT_EQ(driver_.control(editor->id, "?OK")->disabled, viewOnly);
    if (!c.typed.empty()) {
      ASSERT_TRUE(driver_.type(editor->id, "?Value", c.typed));
    }
    ASSERT_TRUE(driver_.press(editor->id, c.press == Press::OK ? "?OK" : "?Cancel"));
    finish(thread);
    EXPECT_EQ(accepted_, c.press == Press::OK);
    EXPECT_EQ(shown(c.type, held), c.after);
    if (c.press != Press::OK) {
      EXPECT_TRUE(held == before);  // byte for byte
    }
    EXPECT_EQ(fieldText_, c.press == Press::OK ? c.after : "as the form had it");
  }
}

TEST_F(TypeEditors, ARefusedTextIsReportedAndTheEditorStaysOpen) {
  Held held = 5.0;
  const int thread = openField(kTypeByte, held, 0, "Pack size");
  const std::optional<WindowState> editor = openEditor(kTypeByte);
  ASSERT_TRUE(editor);
  EXPECT_EQ(driver_.shows(editor->id, "?Prompt"), "Pack size:");
  ASSERT_TRUE(driver_.type(editor->id, "?Value", "300"));
  driver_.press(editor->id, "?OK");  // returns when the report shows
  const std::optional<WindowState> report = dialog();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->title, "[Tester] Byte Format Error");
  EXPECT_EQ(dialogText(*report), "ERROR:Out of range 0 to 255\n  [300]");
  ASSERT_TRUE(driver_.answer("&Ok"));
  ASSERT_TRUE(driver_.settled(editor->id));
  EXPECT_EQ(std::get<double>(held), 5.0);  // the field's value is kept while the editor stays
  ASSERT_TRUE(driver_.type(editor->id, "?Value", "48"));
  ASSERT_TRUE(driver_.press(editor->id, "?OK"));
  finish(thread);
  EXPECT_TRUE(accepted_);
  EXPECT_EQ(std::get<double>(held), 48.0);
  EXPECT_EQ(fieldText_, "48");
}

// An installation folder and a station folder with a few entries, and a folder
// outside both that links lead to.
class PathEditors : public TypeEditors {
 protected:
  void SetUp() override {
    TypeEditors::SetUp();
    base_ = fs::temp_directory_path() / ("corvane-path-editor-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    for (const char* folder : {"install/boot", "install/data/sub", "station", "outside"})
      fs::create_directories(base_ / folder);
    std::ofstream(base_ / "install/data/orders.csv") << "1\n";
    std::ofstream(base_ / "install/data/notes.txt") << "1\n";
    std::ofstream(base_ / "outside/secret.txt") << "1\n";
    fs::create_directory_symlink(base_ / "outside", base_ / "install/data/escape");
    fs::create_directory_symlink(base_ / "install/boot", base_ / "install/data/inner");
    savedInstallation_ = zf_glob.ZFSYSTEMPATH;
    savedStation_ = stationFolder();
    zf_glob.ZFSYSTEMPATH = systemPath((base_ / "install").string());
    setStationFolder(base_ / "station");
  }
  void TearDown() override {
    zf_glob.ZFSYSTEMPATH = savedInstallation_;
    setStationFolder(savedStation_);
    fs::remove_all(base_);
    TypeEditors::TearDown();
  }
  std::string sys(std::string_view below) const { return systemPath((base_ / below).string()); }
  std::vector<std::vector<std::string>> rows(int32_t editor) const {
    return driver_.control(editor, "?Folder")->rows;
  }

  fs::path base_;
  std::string savedInstallation_;
  fs::path savedStation_;
};

using Rows = std::vector<std::vector<std::string>>;

TEST_F(PathEditors, AFileIsPickedFromTheFolderList) {
  Held held = std::string();
  const int thread = openField(kTypePathNam, held, 0);
  const std::optional<WindowState> editor = openEditor(kTypePathNam);
  ASSERT_TRUE(editor);
  EXPECT_EQ(rows(editor->id), (Rows{{"Installation folder", "Folder"}, {"Station folder", "Folder"}}));
  ASSERT_TRUE(driver_.pickRow(editor->id, "?Folder", 1));
  EXPECT_EQ(driver_.shows(editor->id, "?Where"), sys("install"));
  EXPECT_EQ(rows(editor->id), (Rows{{"boot", "Folder"}, {"data", "Folder"}}));
  ASSERT_TRUE(driver_.pickRow(editor->id, "?Folder", 2));
  // The link that leads out is not listed; the one that stays inside is.
  EXPECT_EQ(rows(editor->id),
            (Rows{{"inner", "Folder"}, {"sub", "Folder"}, {"notes.txt", "File"}, {"orders.csv", "File"}}));
  ASSERT_TRUE(driver_.pickRow(editor->id, "?Folder", 4));
  EXPECT_EQ(driver_.shows(editor->id, "?Value"), sys("install/data/orders.csv"));
  // Up twice: the installation folder, then the roots.
  ASSERT_TRUE(driver_.press(editor->id, "?Up"));
  EXPECT_EQ(driver_.shows(editor->id, "?Where"), sys("install"));
  ASSERT_TRUE(driver_.press(editor->id, "?Up"));
  EXPECT_EQ(driver_.shows(editor->id, "?Where"), "");
  EXPECT_EQ(rows(editor->id).size(), 2u);
  ASSERT_TRUE(driver_.press(editor->id, "?OK"));
  finish(thread);
  EXPECT_TRUE(accepted_);
  EXPECT_EQ(std::get<std::string>(held), sys("install/data/orders.csv"));
}

TEST_F(PathEditors, AFolderNameListsFoldersAloneAndStartsWhereTheValueIs) {
  Held held = sys("install/data");
  const int thread = openField(kTypeDirNam, held, 0);
  const std::optional<WindowState> editor = openEditor(kTypeDirNam);
  ASSERT_TRUE(editor);
  EXPECT_EQ(driver_.shows(editor->id, "?Where"), sys("install/data"));
  EXPECT_EQ(rows(editor->id), (Rows{{"inner", "Folder"}, {"sub", "Folder"}}));
  ASSERT_TRUE(driver_.pickRow(editor->id, "?Folder", 2));
  EXPECT_EQ(driver_.shows(editor->id, "?Value"), sys("install/data/sub"));
  ASSERT_TRUE(driver_.press(editor->id, "?OK"));
  finish(thread);
  EXPECT_TRUE(accepted_);
  EXPECT_EQ(std::get<std::string>(held), sys("install/data/sub"));
}

TEST_F(PathEditors, APathOutsideTheFoldersIsRefused) {
  const std::vector<std::string> refused = {
      sys("install/data") + "\\..\\..\\outside\\secret.txt",  // ".." even where it would come back
      sys("install") + "\\data\\..\\data\\orders.csv",
      "/etc/passwd",
      sys("outside/secret.txt"),
      sys("install/data/escape/secret.txt"),  // a link that leads out
      "C:\\corvane\\data\\orders.csv",
  };
  Held held = sys("install/data/notes.txt");
  const int thread = openField(kTypePathNam, held, 0);
  const std::optional<WindowState> editor = openEditor(kTypePathNam);
  ASSERT_TRUE(editor);
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(driver_.type(editor->id, "?Value", path));
    driver_.press(editor->id, "?OK");
    const std::optional<WindowState> report = dialog();
    ASSERT_TRUE(report);
    EXPECT_EQ(dialogText(*report), "ERROR:Not inside the installation folder or the station folder\n  [" + path + "]");
    ASSERT_TRUE(driver_.answer("&Ok"));
    ASSERT_TRUE(driver_.settled(editor->id));
  }
  // Inside the station folder, a file still to be made, and a link that stays inside.
  for (const std::string& path : {sys("station/export.csv"), sys("install/data/inner")}) {
    EXPECT_TRUE(gxConfinedPath(path, gxEditorRoots())) << path;
  }
  ASSERT_TRUE(driver_.type(editor->id, "?Value", sys("station/export.csv")));
  ASSERT_TRUE(driver_.press(editor->id, "?OK"));
  finish(thread);
  EXPECT_TRUE(accepted_);
  EXPECT_EQ(std::get<std::string>(held), sys("station/export.csv"));
}

}  // namespace
}  // namespace corvane::testing
