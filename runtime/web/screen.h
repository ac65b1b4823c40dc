// The station's side of the screen protocol: greets each browser that takes the
// screen and takes its messages.
#pragma once

#include <string>

#include "runtime/web/server.h"

namespace corvane::web {

class Screen : public ScreenPeer {
 public:
  explicit Screen(std::string stationName) : stationName_(std::move(stationName)) {}
  // The server that carries this screen; set before it starts.
  void bind(StationServer& server) { server_ = &server; }

  void attached() override;
  void received(const nlohmann::json& message) override;
  void detached() override {}

 private:
  std::string stationName_;
  StationServer* server_ = nullptr;
};

}  // namespace corvane::web
