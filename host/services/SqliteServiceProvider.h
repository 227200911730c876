#pragma once

// The provider's earlier name, from when it knew only SQLite.
#include "HostServiceProvider.h"

namespace implhost {
using SqliteServiceProvider = HostServiceProvider;
}
