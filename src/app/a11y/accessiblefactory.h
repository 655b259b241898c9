#pragma once
// The factory that gives this folder's widgets (and any QKeySequenceEdit) their own
// accessible interfaces.

namespace tb::a11y {

// Lets Qt give this folder's widgets their interfaces; each widget calls it before it is
// made known to screen readers, and calls after the first do nothing.
void installAccessibleFactory();

}  // namespace tb::a11y
