// The training site's own settings, made once and never over a value it has.
#include "modules/tr/tr.h"
#include "modules/vd/tests/defaults_fixture.h"

namespace corvane::vd_test {
namespace {

class TrainingSite : public Defaults {};

TEST_F(TrainingSite, ItsSettingsAreMadeAndKeptWhereSet) {
  constexpr int32_t kTraining = 21;
  std::string mine = "Our practice company";
  ASSERT_EQ(VDUPDATEDEFAULT(kTrs, kTraining, "olSelfName", mine, std::nullopt, 1), 0);
  trInitTrainingSite(kTraining);
  std::string text;
  ASSERT_EQ(VDGETDEFAULT(kTrs, kTraining, "olSelfName", text, 0), 0);
  EXPECT_EQ(text, "Our practice company");
  ASSERT_EQ(VDGETDEFAULT(kTrs, kTraining, "trLogPath", text, 0), 0);
  EXPECT_EQ(text, "%registry%\\log\\");
  ASSERT_EQ(VDGETDEFAULT(kTrs, kTraining, "zxFrameWallpaper", text, 0), 0);
  EXPECT_EQ(text, "configs\\training.bmp");
  int32_t tiled = 0;
  ASSERT_EQ(VDGETDEFAULT(kTrs, kTraining, "zxFrameWallpaperTiled", tiled, 0), 0);
  EXPECT_EQ(tiled, 1);
  std::vector<std::string> names;
  ASSERT_EQ(VDGETINSTANCEDEFAULTS(kTrs, kTraining, names), 0);
  EXPECT_EQ(names.size(), 8u);
  // Another site's settings stay the system's.
  ASSERT_EQ(VDGETINSTANCEDEFAULTS(kTrs, kTraining + 1, names), 0);
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace corvane::vd_test
