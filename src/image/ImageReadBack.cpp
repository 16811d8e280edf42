#include "image/ImageReadBack.h"

#include "image/USaveBincc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString fileIn(const QString& folder, const char* name) {
    return QDir(folder).filePath(QLatin1String(name));
}

bool isEmptyRow(const HartVariableRow& row) {
    return row == HartVariableRow();
}

// The editors' view of a configuration folder; a missing file gives the editor's defaults.
bool editorValues(const QString& folder, ParGenFile& parGen, QList<HartVariableRow>& rows,
                  QString* error) {
    const QString parGenPath = fileIn(folder, ParGenFile::FileName);
    if (ParGenFile::load(parGenPath, parGen, error) == ParGenFile::LoadResult::Failed) {
        if (error)
            *error = QDir::toNativeSeparators(parGenPath) + QStringLiteral(": ") + *error;
        return false;
    }
    HartVariableTable table;
    const QString hartPath = fileIn(folder, HartVariableTable::FileName);
    const auto result = table.load(hartPath);
    if (result.status == HartVariableTable::LoadResult::Failed) {
        if (error)
            *error = QDir::toNativeSeparators(hartPath) + QStringLiteral(": ") + result.error;
        return false;
    }
    rows.clear();
    for (int r = 1; r <= HartVariableTable::RowCount; ++r)
        rows << table.row(r);
    return true;
}

} // namespace

namespace ImageReadBack {

bool deviceContents(const QString& folder, BankContents& contents, QString* error) {
    if (BankDecoder::isBankFolder(folder)) {
        QByteArray bank1, bank2;
        if (!BankDecoder::readBanks(folder, bank1, bank2, error))
            return false;
        contents = BankDecoder::decode(bank1, bank2);
        return true;
    }
    ConfigurationImage image;
    if (!image.Compile_Banks(fileIn(folder, ParGenFile::FileName),
                             fileIn(folder, HartVariableTable::FileName), error))
        return false;
    contents = BankDecoder::decode(image.bank1(), image.bank2());
    return true;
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

bool compareFolders(const QString& a, const QString& b, QStringList& differences, QString* error) {
    for (const QString& folder : {a, b}) {
        if (!QFileInfo(folder).isDir()) {
            if (error)
                *error = QDir::toNativeSeparators(folder) + QStringLiteral(": no such folder");
            return false;
        }
    }
    if (BankDecoder::isBankFolder(a) || BankDecoder::isBankFolder(b)) {
        BankContents ca, cb;
        for (const auto& [folder, contents] : {std::pair<QString, BankContents*>{a, &ca},
                                               std::pair<QString, BankContents*>{b, &cb}}) {
            if (!deviceContents(folder, *contents, error))
                return false;
            if (contents->damaged()) {
                if (error)
                    *error = QDir::toNativeSeparators(folder) +
                             QStringLiteral(": damaged banks: ") +
                             contents->problems.join(QStringLiteral("; "));
                return false;
            }
        }
        differences = diffContents(ca, cb);
        return true;
    }
    ParGenFile pa, pb;
    QList<HartVariableRow> ra, rb;
    if (!editorValues(a, pa, ra, error) || !editorValues(b, pb, rb, error))
        return false;
    differences = diffParGen(pa, pb) + diffRows(ra, rb);
    return true;
}

bool restore(const QByteArray& bank1, const QByteArray& bank2, const QString& configDir, bool force,
             QString* error) {
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const BankContents contents = BankDecoder::decode(bank1, bank2);
    if (contents.damaged())
        return fail(QStringLiteral("damaged banks are not restored: ") +
                    contents.problems.join(QStringLiteral("; ")));
    const std::optional<QByteArray> parGenXml =
        contents.hasParGenFile ? std::optional<QByteArray>(contents.parGen.toXml()) : std::nullopt;
    const QByteArray hartXml = contents.table().toXml();

    // The values must build these very bytes before anything is written.
    ConfigurationImage image;
    QString reason;
    if (!image.compileXml(parGenXml, hartXml, &reason))
        return fail(reason);
    if (image.bank1() != bank1 || image.bank2() != bank2)
        return fail(QStringLiteral("these banks hold values that no configuration builds again "
                                   "byte for byte"));

    const QString parGenPath = fileIn(configDir, ParGenFile::FileName);
    const QString hartPath = fileIn(configDir, HartVariableTable::FileName);
    if (!force) {
        for (const QString& path : {parGenPath, hartPath}) {
            if (QFileInfo::exists(path))
                return fail(QDir::toNativeSeparators(path) +
                            QStringLiteral(": exists (--force replaces it)"));
        }
    }
    const QString bin = fileIn(configDir, "bin");
    if (!QDir().mkpath(bin))
        return fail(QDir::toNativeSeparators(bin) + QStringLiteral(": cannot create the folder"));
    if (parGenXml) {
        if (!contents.parGen.save(parGenPath, &reason))
            return fail(reason); // "PATH: REASON"
    } else if (QFileInfo::exists(parGenPath)) {
        // Banks built without communication parameters come back only without the file.
        QFile old(parGenPath);
        if (!old.remove())
            return fail(QDir::toNativeSeparators(parGenPath) + QStringLiteral(": ") +
                        old.errorString());
    }
    if (!contents.table().save(hartPath, &reason))
        return fail(reason);
    return true;
}

} // namespace ImageReadBack
