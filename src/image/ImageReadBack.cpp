#include "image/ImageReadBack.h"

#include "common/ConfigurationFolder.h"
#include "common/SafeSave.h"
#include "hart/HartVariableFile.h"
#include "image/USaveBincc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace {

// Creates folder and the folders above it when missing.
FileOutcome makeFolder(const QString& folder) {
    std::error_code failure;
    std::filesystem::create_directories(folder.toStdU16String(), failure);
    if (failure)
        return FileOutcome::cannotWrite(folder, failure.value());
    return FileOutcome::done(folder);
}

bool isEmptyRow(const HartVariableRow& row) {
    return row == HartVariableRow();
}

// The editors' view of a configuration folder; a missing file gives the editor's defaults.
FileOutcome editorValues(const QString& folder, ParGenFile& parGen, QList<HartVariableRow>& rows) {
    const ConfigurationFolder::Contents contents = ConfigurationFolder(folder).load();
    for (const FileOutcome& read : {contents.parGenRead, contents.hartRead}) {
        if (!read && read.what() != FileOutcome::Missing)
            return read;
    }
    parGen = contents.parGen;
    rows.clear();
    for (int r = 1; r <= HartVariableTable::RowCount; ++r)
        rows << contents.table.row(r);
    return FileOutcome::done();
}

} // namespace

namespace ImageReadBack {

Outcome Outcome::refused(const QString& why) {
    Outcome outcome;
    outcome.refusal = why;
    return outcome;
}

FileOutcome deviceContents(const QString& folder, BankContents& contents) {
    if (BankDecoder::isBankFolder(folder)) {
        QByteArray bank1, bank2;
        const FileOutcome read = BankDecoder::readBanks(folder, bank1, bank2);
        if (!read)
            return read;
        contents = BankDecoder::decode(bank1, bank2);
        return read;
    }
    ConfigurationImage image;
    const ConfigurationFolder configuration(folder);
    const FileOutcome built =
        image.Compile_Banks(configuration.parGen(), configuration.hartVariables());
    if (!built)
        return built;
    contents = BankDecoder::decode(image.bank1(), image.bank2());
    return built;
}

QStringList diffParGen(const ParGenFile& a, const ParGenFile& b) {
    QStringList lines;
    for (int i = 0; i < ParGenFile::FieldCount; ++i) {
        const auto field = ParGenFile::Field(i);
        if (a.text(field) != b.text(field))
            lines << QStringLiteral("%1: %2 -> %3")
                         .arg(ParGenFile::elementName(field), a.text(field), b.text(field));
    }
    return lines;
}

QStringList diffRows(const QList<HartVariableRow>& a, const QList<HartVariableRow>& b) {
    QStringList lines;
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const bool inA = i < a.size() && !isEmptyRow(a.at(i));
        const bool inB = i < b.size() && !isEmptyRow(b.at(i));
        if (inA && inB) {
            for (int c = HartVariableTable::ColEnable; c <= HartVariableTable::ColMnemonic; ++c) {
                const QString ta = a.at(i).text(c);
                const QString tb = b.at(i).text(c);
                if (ta != tb)
                    lines << QStringLiteral("row %1 %2: %3 -> %4")
                                 .arg(i + 1)
                                 .arg(HartVariableTable::attributeName(c), ta, tb);
            }
        } else if (inA || inB) {
            lines << QStringLiteral("row %1: only in %2").arg(i + 1).arg(inA ? 'A' : 'B');
        }
    }
    return lines;
}

QStringList diffContents(const BankContents& a, const BankContents& b) {
    QStringList lines;
    auto file = [](bool present) {
        return present ? QStringLiteral("present") : QStringLiteral("missing");
    };
    if (a.hasParGenFile != b.hasParGenFile)
        lines << QStringLiteral("ParGen.xml: %1 -> %2")
                     .arg(file(a.hasParGenFile), file(b.hasParGenFile));
    return lines + diffParGen(a.parGen, b.parGen) + diffRows(a.rows, b.rows);
}

Outcome compareFolders(const QString& a, const QString& b, QStringList& differences) {
    for (const QString& folder : {a, b}) {
        if (!QFileInfo(folder).isDir())
            return FileOutcome::missing(folder);
    }
    if (BankDecoder::isBankFolder(a) || BankDecoder::isBankFolder(b)) {
        BankContents ca, cb;
        for (const auto& [folder, contents] : {std::pair<QString, BankContents*>{a, &ca},
                                               std::pair<QString, BankContents*>{b, &cb}}) {
            const FileOutcome read = deviceContents(folder, *contents);
            if (!read)
                return read;
            if (contents->damaged())
                return Outcome::refused(QDir::toNativeSeparators(folder) +
                                        QStringLiteral(": damaged banks: ") +
                                        contents->problems.join(QStringLiteral("; ")));
        }
        differences = diffContents(ca, cb);
        return Outcome();
    }
    ParGenFile pa, pb;
    QList<HartVariableRow> ra, rb;
    FileOutcome read = editorValues(a, pa, ra);
    if (read)
        read = editorValues(b, pb, rb);
    if (!read)
        return read;
    differences = diffParGen(pa, pb) + diffRows(ra, rb);
    return Outcome();
}

Outcome restore(const QByteArray& bank1, const QByteArray& bank2, const QString& configDir,
                bool force) {
    // decode() has built these texts again: sound banks are the ones they give back.
    const BankContents contents = BankDecoder::decode(bank1, bank2);
    if (contents.damaged())
        return Outcome::refused(QStringLiteral("damaged banks are not restored: ") +
                                contents.problems.join(QStringLiteral("; ")));
    const std::optional<QByteArray> parGenXml = contents.parGenXml();
    // Every row, also beyond the editor's 100: the file the builder reads.
    const QByteArray hartXml = contents.hartXml();

    const ConfigurationFolder configuration(configDir);
    const QString parGenPath = configuration.parGen();
    const QString hartPath = configuration.hartVariables();
    if (!force) {
        for (const QString& path : {parGenPath, hartPath}) {
            if (QFileInfo::exists(path))
                return Outcome::refused(QDir::toNativeSeparators(path) +
                                        QStringLiteral(": exists (--force replaces it)"));
        }
    }
    // The files before bin/: where nothing can be written, the message names the file.
    const FileOutcome folder = makeFolder(configDir);
    if (!folder)
        return folder;
    // One pair: banks built without communication parameters come back without ParGen.xml.
    const FileOutcome saved = SafeSave::writePair(parGenPath, parGenXml, hartPath, hartXml);
    if (!saved)
        return saved;
    return makeFolder(configuration.bin());
}

} // namespace ImageReadBack
