// The bridge: a follower thread forwards the model's journal (and desktop
// actions) to the attached browser; the server's I/O thread hands the
// browser's messages over as events. Neither touches module state: they read
// the published screen and post into event queues.
#include "runtime/web/screen.h"

#include <chrono>

#include <fmt/format.h>

#include "runtime/ui/ui.h"
#include "runtime/web/protocol.h"

namespace corvane::web {
namespace {

// The follower looks at the journal at least this often, so that it notices
// a stop without a change to wake it.
constexpr std::chrono::milliseconds kFollowPoll{200};

nlohmann::json changeJson(const ScreenChange& change) {
  if (change.kind == ScreenChange::Kind::Closed) return {{"type", "closed"}, {"id", change.state.id}};
  return {{"type", "window"}, {"window", windowJson(change.state)}};
}

}  // namespace

Screen::~Screen() { unbind(); }

void Screen::bind(StationServer& server) {
  unbind();
  server_ = &server;
  stopping_ = false;
  follower_ = std::thread([this] { follow(); });
}

void Screen::unbind() {
  stopping_ = true;
  if (follower_.joinable()) follower_.join();
}

void Screen::attached() {
  attachScreen(true);
  std::lock_guard lock(mutex_);
  attached_ = true;
  if (!server_) return;
  server_->send({{"type", "hello"}, {"title", "Corvane"}, {"station", stationName_}});
  sendWhole();
}

void Screen::detached() {
  attachScreen(false);
  std::lock_guard lock(mutex_);
  attached_ = false;
}

// Version first, then the windows: a change between the two comes again from
// the journal, and the browser takes a window's state whole, so it is harmless.
void Screen::sendWhole() {
  followed_ = screenVersion();
  nlohmann::json windows = nlohmann::json::array();
  for (const WindowState& window : screenWindows()) windows.push_back(windowJson(window));
  server_->send({{"type", "screen"}, {"windows", std::move(windows)}});
}

void Screen::forward() {
  const std::optional<std::vector<ScreenChange>> changes = screenChangesAfter(followed_);
  if (!changes) {
    sendWhole();
  } else {
    for (const ScreenChange& change : *changes) {
      server_->send(changeJson(change));
      followed_ = change.version;
    }
  }
  for (const DesktopAction& action : takeDesktopActions()) {
    std::string url, refusal;
    if (action.kind == DesktopAction::Kind::Download) {
      std::error_code error;
      if (std::filesystem::is_regular_file(action.target, error)) url = server_->offerDownload(action.target, action.subject);
    }
    if (std::optional<nlohmann::json> message = actionJson(action, url, refusal))
      server_->send(std::move(*message));
    else
      fmt::print(stderr, "screen: desktop action refused: {}\n", refusal);
  }
}

void Screen::follow() {
  uint64_t seen = 0;
  while (!stopping_) {
    waitScreenChange(seen, kFollowPoll);
    seen = screenVersion();
    std::lock_guard lock(mutex_);
    if (attached_ && server_) forward();
  }
}

void Screen::received(const nlohmann::json& message) {
  const Translation translation = translateMessage(message, screenWindows());
  if (!translation.refusal.empty()) return refuse(message, translation.refusal);
  Event event = translation.event;
  event.serial = nextEventSerial();
  if (!postEvent(translation.thread, std::move(event))) refuse(message, "the window's thread has ended");
}

void Screen::refuse(const nlohmann::json& message, const std::string& reason) {
  logRefusal(fmt::format("a \"{}\" message from the browser: {}", message["type"].get<std::string>(), reason));
  if (server_) server_->send({{"type", "error"}, {"message", reason}, {"seq", message["seq"]}});
}

}  // namespace corvane::web
