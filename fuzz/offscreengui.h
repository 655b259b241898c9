#pragma once
// For the targets that lay out or decode with Qt's GUI classes.

namespace tb::fuzz {

// Makes the run's QGuiApplication on the offscreen platform, once; call it from
// LLVMFuzzerInitialize with libFuzzer's arguments.
void startOffscreenGui(int* argc, char*** argv);

}  // namespace tb::fuzz
