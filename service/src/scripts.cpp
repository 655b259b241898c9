#include "scripts.h"

namespace tb::service {

namespace {

// A liveness check for scripts and people: always "pong".
std::string ping(const ScriptRequest&) {
    return "pong";
}

}  // namespace

void addScripts(Server& server, const Catalogue& catalogue) {
    (void)catalogue;
    server.addScript("ping", ping);
}

}  // namespace tb::service
