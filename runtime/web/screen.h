// The bridge between the window model and the browser: sends the attached
// browser the whole published screen, then each change from the model's
// journal, and turns the browser's messages into events on the owning threads'
// queues. The windows stay when a browser goes away; the next one gets them all.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/web/station_server.h"

namespace corvane::web {

class Screen : public ScreenPeer {
 public:
  explicit Screen(std::string stationName) : stationName_(std::move(stationName)) {}
  ~Screen() override;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The server that carries this screen; starts following the model's changes.
  void bind(StationServer& server);
  // Stops following; call before the server goes.
  void unbind();

  void attached() override;
  void received(const nlohmann::json& message) override;
  void detached() override;

 private:
  void follow();
  void forward();   // with mutex_ held
  void sendWhole(); // with mutex_ held
  void refuse(const nlohmann::json& message, const std::string& reason);

  std::string stationName_;
  StationServer* server_ = nullptr;
  std::mutex mutex_;          // orders what goes to the browser
  bool attached_ = false;
  uint64_t followed_ = 0;     // the journal's version the browser has
  std::atomic<bool> stopping_{false};
  std::thread follower_;
};

}  // namespace corvane::web
