// The editors of the types on gx's tables through the headless driver: the
// pickers of GHeader, GLine and SSClass and the tick boxes of SSet and MSet,
// each opened from a field's ellipsis beside the field; accepted, cancelled and
// view-only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>

#include "modules/gx/tests/tables_fixture.h"
#include "modules/gx/tests/ui_fixture.h"
#include "modules/zv/zv.h"
#include "runtime/core/text.h"

namespace corvane::testing {
namespace {

class TableTypeEditors : public UiServices, protected GxDataSet {
 protected:
  void SetUp() override {
    UiServices::SetUp();
    open();
    // Headers "Sizes" (1) and "Colours" (2) with lines 1 of each (3, 4); the
    // classes "Quote Review" (5: bits 1 "Costed", 2 "Checked") and "Event" (8: bit 40 "Visit").
    add(kGxhFile, [] { gxLayer(kGxhFile)->record<gxh::Record>().Name = "Sizes"; });
    add(kGxhFile, [] { gxLayer(kGxhFile)->record<gxh::Record>().Name = "Colours"; });
    for (const int32_t header : {1, 2})
      add(kGxlFile, [header] {
        gxLayer(kGxlFile)->record<gxl::Record>().Header = header;
        gxLayer(kGxlFile)->record<gxl::Record>().Line = 1;
      });
    for (const auto& [cls, bit, name] : {std::tuple{"Quote Review", 0, "Quote Review options"},
                                        {"Quote Review", 1, "Costed"}, {"Quote Review", 2, "Checked"},
                                        {"Event", 0, "Event options"}, {"Event", 40, "Visit"}})
      add(kGxbFile, [cls, bit, name] {
        gxb::Record& r = gxLayer(kGxbFile)->record<gxb::Record>();
        r.Class = cls;
        r.Bit = bit;
        r.Name = name;
        r.Protected = 1;
      });
  }
  void TearDown() override {
    close();
    UiServices::TearDown();
  }
  template <class Fill>
  void add(int16_t file, Fill fill) {
    zfClearRecordThis(file, 0);
    fill();
    ZFPUTRECNO(file, ++recNo_);
    ZFADDTHIS(file);
    ASSERT_EQ(errorCode(), 0);
  }

  // Opens form "Field" whose ellipsis edits Value (a record number or packed set).
  template <class Value>
  int openField(int16_t type, Value& value, uint8_t viewOnly) {
    return run([this, type, &value, viewOnly] {
      // The field's procedure has the tables open, as the full open needs a
      // registered data set that this test does not make.
      for (const int16_t file : kFiles) ZFOPENTHIS(file, 0x42);
      Window form("Field");
      const int entry = form.bind(ControlKind::Entry, "?Value", fieldText_);
      form.add(ControlKind::Button, "?Edit", "...");
      form.open();
      form.select(entry);
      while (form.accept()) {
        if (form.event().code != event::kAccepted || form.field() != form.number("?Edit")) continue;
        if constexpr (std::is_same_v<Value, int32_t>) accepted_ = ZVEDIT(type, value, fieldText_, {}, viewOnly);
        else accepted_ = ZVPACKEDEDIT(type, value, fieldText_, {}, viewOnly);
        form.breakLoop();
      }
      form.close();
      for (const int16_t file : kFiles) ZFCLOSETHIS(file);
    });
  }
  // Presses the ellipsis; the editor titled Title once it stands beside the field.
  std::optional<WindowState> openEditor(std::string_view title) {
    const std::optional<WindowState> form = driver_.waitWindow("Field");
    if (!form || !driver_.press(form->id, "?Edit")) return std::nullopt;
    std::optional<WindowState> editor = driver_.waitWindow(title);
    if (!editor) return std::nullopt;
    EXPECT_EQ(editor->thread, form->thread);
    EXPECT_TRUE(editor->modal);
    EXPECT_EQ(editor->besideWindow, form->id);
    return editor;
  }
  std::vector<std::vector<std::string>> rows(int32_t editor) const {
    const std::optional<ControlState> list = driver_.control(editor, "?List");
    return list ? list->rows : std::vector<std::vector<std::string>>{};
  }

  std::string fieldText_ = "as the form had it";
  uint8_t accepted_ = 0;
  int32_t recNo_ = 0;
};

TEST_F(TableTypeEditors, PickersListTheRecordsAndHandBackThePickedOne) {
  enum class Press { Select, Cancel, ViewOnly };
  struct Case {
    int16_t type;
    std::string_view title;
    int32_t start;
    std::vector<std::vector<std::string>> rows;
    int startRow, pick;
    Press press;
    int32_t after;
    std::string_view text;
  };
  const std::vector<Case> cases = {
      {kTypeGHeader, "Select Generic Header", 1, {{"Colours"}, {"Sizes"}}, 2, 1, Press::Select, 2, "Colours"},
      {kTypeGHeader, "Select Generic Header", 1, {{"Colours"}, {"Sizes"}}, 2, 1, Press::Cancel, 1, ""},
      {kTypeGLine, "Select Generic Line", 0, {{"Sizes", "1"}, {"Colours", "1"}}, 0, 2, Press::Select, 4, "Colours,1"},
      {kTypeSSClass, "Select Set Name", 8, {{"Event"}, {"Quote Review"}}, 1, 2, Press::Select, 5, "Quote Review"},
      {kTypeSSClass, "Select Set Name", 8, {{"Event"}, {"Quote Review"}}, 1, 2, Press::ViewOnly, 8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.pick));
    fieldText_ = "as the form had it";
    int32_t value = c.start;
    const bool viewOnly = c.press == Press::ViewOnly;
    const int thread = openField(c.type, value, viewOnly);
    const std::optional<WindowState> editor = openEditor(c.title);
    ASSERT_TRUE(editor);
    EXPECT_EQ(rows(editor->id), c.rows);
    EXPECT_EQ(driver_.control(editor->id, "?List")->selected, c.startRow);
    EXPECT_EQ(driver_.control(editor->id, "?Select")->disabled, viewOnly);
    ASSERT_TRUE(driver_.pickRow(editor->id, "?List", c.pick));
    ASSERT_TRUE(driver_.press(editor->id, c.press == Press::Select ? "?Select" : "?Cancel"));
    finish(thread);
    EXPECT_EQ(accepted_, c.press == Press::Select);
    EXPECT_EQ(value, c.after);
    EXPECT_EQ(fieldText_, c.press == Press::Select ? std::string(c.text) : "as the form had it");
  }
}

TEST_F(TableTypeEditors, SetsTickTheBitsOfTheirClass) {
  // A single set of "Quote Review" with bits 2 and 7 (7 is not a bit of the class: kept).
  std::string set = GXMAKESSET(5, 0b1000010);
  int thread = openField(kTypeSSet, set, 0);
  std::optional<WindowState> editor = openEditor("Edit SSet");
  ASSERT_TRUE(editor);
  EXPECT_EQ(driver_.shows(editor->id, "?Class"), "Quote Review");
  EXPECT_EQ(driver_.control(editor->id, "?Bit1")->text, "Costed");
  EXPECT_EQ(driver_.control(editor->id, "?Bit2")->text, "Checked");
  EXPECT_EQ(driver_.shows(editor->id, "?Bit1"), "0");
  EXPECT_EQ(driver_.shows(editor->id, "?Bit2"), "1");
  ASSERT_TRUE(driver_.check(editor->id, "?Bit1", true));
  ASSERT_TRUE(driver_.check(editor->id, "?Bit2", false));
  ASSERT_TRUE(driver_.press(editor->id, "?OK"));
  finish(thread);
  EXPECT_TRUE(accepted_);
  EXPECT_EQ(set, GXMAKESSET(5, 0b1000001));
  EXPECT_EQ(fieldText_, "Quote Review,65");

  // Cancel leaves the set byte for byte; view-only shows the ticks read-only.
  for (const bool viewOnly : {false, true}) {
    const std::string before = set;
    thread = openField(kTypeSSet, set, viewOnly);
    editor = openEditor("Edit SSet");
    ASSERT_TRUE(editor);
    EXPECT_EQ(driver_.control(editor->id, "?Bit1")->readOnly, viewOnly);
    EXPECT_EQ(driver_.control(editor->id, "?OK")->disabled, viewOnly);
    if (!viewOnly) driver_.check(editor->id, "?Bit2", true);
    ASSERT_TRUE(driver_.press(editor->id, "?Cancel"));
    finish(thread);
    EXPECT_FALSE(accepted_);
    EXPECT_EQ(set, before);
  }

  // An empty multi set picks its class first, then ticks bit 40 of "Event".
  std::string multi(64, '\0');
  thread = openField(kTypeMSet, multi, 0);
  editor = openEditor("Select Set Name");
  ASSERT_TRUE(editor);
  ASSERT_TRUE(driver_.pickRow(editor->id, "?List", 1));
  ASSERT_TRUE(driver_.press(editor->id, "?Select"));
  editor = driver_.waitWindow("Edit MSet");
  ASSERT_TRUE(editor);
  ASSERT_TRUE(driver_.check(editor->id, "?Bit40", true));
  ASSERT_TRUE(driver_.press(editor->id, "?OK"));
  finish(thread);
  EXPECT_TRUE(accepted_);
  EXPECT_EQ(multi, GXMAKEMSET(8, GXSETBITINBIGMASK(40, GXMSETNOBITS())));
  EXPECT_EQ(fieldText_, "Event,0000000008");
}

}  // namespace
}  // namespace corvane::testing
