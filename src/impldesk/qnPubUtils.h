#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QWidget;

// What the plug-in takes from its host besides the business services.
namespace qnPubUtils {

QString GetAddedValue();
bool HasAddedValue(int option);
bool HasAddedValue(const QString &option);

// Fills codes and names (either may be null) in parallel from a host dictionary; returns the count.
int FillDictionaryToItems(const QString &dictionaryName, QStringList *codes, QStringList *names);

// The account date: the database date (or now) plus SysInfo/AccountDateStep days, at midnight.
QDateTime GetAccountDate();
// The host's configuration file: the executable's path with ".ini". Tests that build this unit in
// name a file of their own with SetHostConfigFile; "" goes back to the default.
QString HostConfigFile();
void SetHostConfigFile(const QString &fileName);

// The shared colour block "GlobalMemoryVariantOf<handle>", 352 bytes; mapped once per process.
// Throws std::system_error when it can be neither opened nor created, or not mapped.
void MapColourBlock(qintptr handle);
void UnmapColourBlock();
bool ColourBlockMapped();
QString ColourBlockName(qintptr handle);

// Colours of the block, read at the moment of the call (one aligned 32-bit read each);
// the block stores 0x00BBGGRR. Black when the block is not mapped.
enum ColourOffset : int { RowColorOffset = 256, AltRowColorOffset = 260, SelRowColorOffset = 268,
                          MarkColorOffset = 284, StateFontColorOffset = 308 };
quint32 ReadColour(int byteOffset);
QColor RowColor();
QColor AltRowColor();
QColor SelRowColor();
QColor MarkColor();
QColor StateFontColor();
QColor fromTColor(quint32 tcolor);

void SkinDialog(QWidget *dialog, int option);

}  // namespace qnPubUtils
