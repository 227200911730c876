#pragma once

#include "HostHooks.h"

namespace qnlib {
// The message-box handler in force (empty when none); qnMsgBox asks it first.
const MsgBoxHandler &currentMsgBoxHandler();
} // namespace qnlib
