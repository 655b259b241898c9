#pragma once
// The scripts under ServiceBase. Each is one function from a request to GBK bytes;
// adding a script is one more function and one more line in addScripts.

#include "catalogue.h"
#include "server.h"

namespace tb::service {

// Registers every script on `server`; `catalogue` must outlive it.
void addScripts(Server& server, const Catalogue& catalogue);

}  // namespace tb::service
