#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Checks of the stand-in updater: whether the job file Ethernet_Update.xml names images that
// exist and are whole, so that a real updater could load them.
namespace JobCheck {

// bank1.bin: exactly 2048 bytes whose unsigned 32-bit sum of bytes 0..2043 equals the
// little-endian u32 at 2044. An empty text when it holds; else what is wrong.
QString checkParameterBlock(const QByteArray& bytes);

// bank2.bin: a 36-byte header whose u32 at 0 counts 76-byte records, then the records, then
// their parameter bytes (the u32 at offset 64 of each record), nothing more:
// size = 36 + 76 * N + sum of params_length. An empty text when it holds.
QString checkHartBank(const QByteArray& bytes);

struct Report {
    QStringList loads;  // one line per operation that could be loaded
    QStringList errors; // one line per fault found
    bool ok() const { return errors.isEmpty() && !loads.isEmpty(); }
};

// Reads the job file and checks each of its operations.
Report checkJob(const QString& jobFile);

} // namespace JobCheck
