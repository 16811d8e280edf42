#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Checks of the stand-in updater: whether the job file Ethernet_Update.xml names images that
// exist and are whole, so that a real updater could load them.
namespace JobCheck {

// bank1.bin: exactly one parameter block whose stored checksum is the sum of its bytes (see
// BankLayout::ParameterBlock). An empty text when it holds; else what is wrong.
QString checkParameterBlock(const QByteArray& bytes);

// bank2.bin: the header, whose first u32 counts the records, then the records, then their
// parameter bytes (each record's params_length), nothing more (see BankLayout::Header and
// BankLayout::Record). An empty text when it holds.
QString checkHartBank(const QByteArray& bytes);

struct Report {
    QStringList loads;  // one line per operation that could be loaded
    QStringList errors; // one line per fault found
    bool ok() const { return errors.isEmpty() && !loads.isEmpty(); }
};

// Reads the job file and checks each of its operations.
Report checkJob(const QString& jobFile);

} // namespace JobCheck
