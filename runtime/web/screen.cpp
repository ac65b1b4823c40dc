// The station's side of the screen protocol.
#include "runtime/web/screen.h"

#include <fmt/format.h>

namespace corvane::web {

void Screen::attached() {
  if (server_) server_->send({{"type", "hello"}, {"title", "Corvane"}, {"station", stationName_}});
}

void Screen::received(const nlohmann::json& message) {
  // No window takes events yet: say so rather than drop the message unseen.
  if (server_)
    server_->send({{"type", "error"},
                   {"message", fmt::format("no window takes \"{}\" messages", message["type"].get<std::string>())}});
}

}  // namespace corvane::web
