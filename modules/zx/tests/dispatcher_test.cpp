// The system dispatcher and the module-name walkers.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/zx/zx.h"

namespace corvane {
namespace {

using testing::ShownDialogs;

// Stands in for a module and records how RUN reached it.
class RunProbe : public Module {
 public:
  explicit RunProbe(std::string_view id) : Module(id) {}
  int32_t RUN(uint8_t opCode, std::string& procName, int16_t paramCount,
              std::optional<std::span<std::string>> params, std::string* kind) override {
    ++calls;
    lastOpCode = opCode;
    lastCount = paramCount;
    hadParams = params.has_value();
    hadKind = kind != nullptr;
    return procName == knownName ? 0 : answer;
  }
  int calls = 0;
  uint8_t lastOpCode = 0;
  int16_t lastCount = -1;
  bool hadParams = false;
  bool hadKind = false;
  std::string knownName;
  int32_t answer = kRunNotFound;
};

class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    shown_.reset();
    for (int index = 1; index <= kModuleCount; ++index) {
      probes_[index - 1] = std::make_unique<RunProbe>(moduleId(index));
      substitutes_[index - 1] = std::make_unique<ModuleSubstitute>(index, *probes_[index - 1]);
    }
  }
  RunProbe& probe(std::string_view id) { return *probes_[moduleIndex(id) - 1]; }
  int asked() const {
    int count = 0;
    for (const auto& p : probes_) count += p->calls;
    return count;
  }

 private:
  std::array<std::unique_ptr<RunProbe>, kModuleCount> probes_;
 protected:
  ShownDialogs shown_;
 private:
  std::array<std::unique_ptr<ModuleSubstitute>, kModuleCount> substitutes_;
};

TEST_F(Dispatcher, RoutesByModuleId) {
  std::string name = "asView";
  probe("as").knownName = name;
  EXPECT_EQ(ZXSYSTEMDISPATCHER("as", 3, name, 0), 0);
  EXPECT_EQ(probe("as").calls, 1);
  EXPECT_EQ(ZXSYSTEMDISPATCHER("zx  ", 3, name, 0), kRunNotFound);
  EXPECT_EQ(probe("zx").calls, 1);
  EXPECT_EQ(asked(), 2);
}

TEST_F(Dispatcher, RefusesIdsNotInTheList) {
  std::string name = "anything";
  for (std::string_view id : {"ZX", "", "xx", "z"}) {
    EXPECT_EQ(ZXSYSTEMDISPATCHER(id, 3, name, 0), kRunNotReady) << id;
    EXPECT_EQ(shown_.errors().back().cause, "zxSystemDispatcher: Called with illegal ModuleId [" + std::string(id) + "]");
  }
  EXPECT_EQ(asked(), 0);
}

TEST_F(Dispatcher, BlankIdAsksForTheKindUntilAModuleKnowsTheName) {
  std::string name = "mchView";
  probe("mc").knownName = name;
  EXPECT_EQ(ZXSYSTEMDISPATCHER("", 2, name, 0), 0);
  EXPECT_EQ(asked(), 13);

  name = "nobodyKnows";
  probe("zx").answer = -12;
  EXPECT_EQ(ZXSYSTEMDISPATCHER(" ", 2, name, 0), -12);
  EXPECT_EQ(asked(), 13 + 35);
}

TEST_F(Dispatcher, ParameterCountIsCutToTheSlotsGiven) {
  std::array<std::string, 3> params;
  std::string kind;
  std::string name = "rsView";
  ZXSYSTEMDISPATCHER("rs", 2, name, 5, params, &kind);
  EXPECT_EQ(probe("rs").lastCount, 3);
  EXPECT_TRUE(probe("rs").hadParams);
  EXPECT_TRUE(probe("rs").hadKind);

  ZXSYSTEMDISPATCHER("rs", 2, name, 0, params, &kind);
  EXPECT_EQ(probe("rs").lastCount, 0);
  EXPECT_FALSE(probe("rs").hadParams);
  EXPECT_FALSE(probe("rs").hadKind);
}

TEST(ModuleNames, TitlesAndWalkers) {
  EXPECT_EQ(ZXMODULENAME("rs"), "rs:Resources");
  EXPECT_EQ(ZXMODULENAME("zx"), "zx:System Foundation");
  EXPECT_EQ(ZXMODULENAME("qq"), "zx:System Foundation");  // the walk runs past the last module

  std::string id = "as";
  int32_t date = 0;
  int32_t time = 0;
  int16_t number = 0;
  std::string title;
  ASSERT_TRUE(ZXABOUTMODULE(id, date, time, number, title));
  EXPECT_EQ(id, "bm");
  EXPECT_EQ(title, "bm:Menu System");
  id = "";
  ASSERT_TRUE(ZXABOUTMODULE(id, date, time, number, title));
  EXPECT_EQ(id, "as");
  id = "zv";
  ASSERT_TRUE(ZXABOUTMODULE(id, date, time, number, title));
  EXPECT_EQ(id, "zx");
  for (std::string end : {"zx", "nn"}) {
    id = end;
    title = "unchanged";
    EXPECT_FALSE(ZXABOUTMODULE(id, date, time, number, title));
    EXPECT_EQ(id, end);
    EXPECT_EQ(title, "unchanged");
  }

  std::string first, second, name;
  EXPECT_EQ(ZXMODULENAMES(0, &first, &second, &name), 1);
  EXPECT_EQ(first, "as");
  EXPECT_EQ(second, "as");
  EXPECT_EQ(name, "Access Security");
  EXPECT_EQ(ZXMODULENAMES(34, &first, nullptr, &name), 35);
  EXPECT_EQ(name, "System Foundation");
  EXPECT_EQ(ZXMODULENAMES(35, &first, &second, &name), 0);
  EXPECT_EQ(first + second + name, "");
}

}  // namespace
}  // namespace corvane
