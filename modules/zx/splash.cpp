// The splash window that start-up and stop report their progress on.
#include <utility>

#include "modules/zx/zx.h"

namespace corvane {
namespace {

constexpr std::size_t kSplashTextSize = 64;

struct Splash {
  bool open = false;
  SplashListener listener;
};

Splash& splash() {
  static Splash state;
  return state;
}

}  // namespace

void setSplashListener(SplashListener listener) { splash().listener = std::move(listener); }

void ZXOPENSPLASH() { splash().open = true; }

void ZXUPDATESPLASH(std::string_view text) {
  if (!splash().open || !splash().listener) return;
  splash().listener(text.substr(0, kSplashTextSize));
}

void ZXCLOSESPLASH() { splash().open = false; }

}  // namespace corvane
