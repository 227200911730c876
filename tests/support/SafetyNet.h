#pragma once

// With the widget test main, a message box, modal dialog or save dialog that no recorder or script
// answers fails the running test instead of blocking it for ever. MsgBoxRecorder and ModalScript
// put these back when they go.
namespace testsupport {
void installSafetyNets();
bool safetyNetsInstalled();
void restoreMsgBoxHandler(); // the safety net when installed, else none (the real message box)
void restoreModalHandler();  // likewise for modal dialogs
} // namespace testsupport
