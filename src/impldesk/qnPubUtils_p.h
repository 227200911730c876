#pragma once

#include <QString>
#include <QtGlobal>

// The platform half of the colour block: open or create, map, unmap.
namespace qnPubUtils::detail {
constexpr int ColourBlockSize = 352;
// Maps the named block (opening it, else creating it zeroed); throws std::system_error.
void mapBlock(const QString &name);
void unmapBlock();
const unsigned char *blockView(); // null when not mapped
} // namespace qnPubUtils::detail
