/*
 * Turns device banks and configuration folders into values that can be compared, and writes a
 * configuration back from banks. A bank folder is read and decoded by BankDecoder. A configuration
 * folder is compiled in memory by ConfigurationImage and then decoded, so both sides of a
 * comparison arrive as BankContents. compareFolders takes that image path when either folder is a
 * bank folder; otherwise it compares the values the editors load. In both paths the lines come
 * from diffParGen plus a row diff built on RowAlignment. restore decodes the banks, refuses
 * damaged banks and, unless forced, existing files, then writes the ParGen.xml and
 * HART_Variables.xml pair together before creating bin/.
 */
#include "image/ImageReadBack.h"

#include "common/ConfigurationFolder.h"
#include "common/ProjectXml.h"
#include "common/SafeSave.h"
#include "hart/HartVariableFile.h"
#include "hart/HartVariablesFormat.h"
#include "image/USaveBincc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace {

// Creates folder and the folders above it when missing.
FileOutcome makeFolder(const QString& folder) {
    // The error_code overload reports a failure instead of throwing, and a folder that already
    // exists is not a failure.
    std::error_code failure;
    std::filesystem::create_directories(folder.toStdU16String(), failure);
    // The OS error number goes into the outcome, so the message can give its reason.
    if (failure)
        return FileOutcome::cannotWrite(folder, failure.value());
    return FileOutcome::done(folder);
}

bool isEmptyRow(const HartVariableRow& row) {
    // A slot equal to a default-constructed row counts as empty.
    return row == HartVariableRow();
}

// Rows numbered by their place from 1, leaving out empty slots.
QList<RowAlignment::Row> numbered(const QList<HartVariableRow>& rows, bool skipEmpty) {
    QList<RowAlignment::Row> list;
    for (int i = 0; i < rows.size(); ++i) {
        // The number is the slot's place from 1 even when earlier slots are skipped: [x, empty, y]
        // with skipEmpty gives x as row 1 and y as row 3.
        if (!skipEmpty || !isEmptyRow(rows.at(i)))
            list.append({rows.at(i), i + 1, true});
    }
    return list;
}

// Every row of a HART_Variables.xml document as a record holds it, enabled or not: the
// document built again with every row enabled. Empty when that cannot be built (the disabled
// rows' parameter bytes would overflow the bank).
QList<HartVariableRow> everyRowAsRecord(QDomDocument doc, QList<bool>& enabled) {
    namespace Hart = HartVariablesFormat;
    // The flags are cleared first, so on return enabled holds exactly one entry per row element of
    // this document, in file order.
    enabled.clear();
    const QDomElement hart = doc.documentElement();
    if (hart.tagName() != QLatin1String(Hart::RootName))
        return {};
    const QDomElement variables = hart.firstChildElement(QLatin1String(Hart::ListName));
    for (QDomElement row = variables.firstChildElement(); !row.isNull();
         row = row.nextSiblingElement()) {
        // The flag is read before the next line switches the row on, so it keeps the row's own
        // state.
        enabled << ConfigurationImage::isEnabledRow(row);
        row.setAttribute(QLatin1String(Hart::Enable), QLatin1String(Hart::Yes));
    }
    // When no row is disabled, the bank already holds every row. The empty result sends the caller
    // to its renumbering branch instead of a second build.
    if (!enabled.contains(false))
        return {};
    ConfigurationImage every;
    // With no ParGen text only the HART bank is built. The document is serialized unindented, and
    // a build that would not fit fails here.
    if (!every.compileXml(std::nullopt, doc.toByteArray(-1)))
        return {};
    // Records come out in document order, because every row is now enabled; index i therefore
    // matches enabled[i].
    return BankDecoder::decode(every.bank1(), every.bank2()).rows;
}

QString rowName(const RowAlignment::Row& row, ImageReadBack::Numbers numbers,
                ImageReadBack::Numbers other, char side) {
    QString name = QStringLiteral("row %1").arg(row.number);
    // Only a bank place shown beside configuration rows gets its side, as in "row 7 of B"; lists
    // numbered alike stay "row 7".
    if (numbers == ImageReadBack::Numbers::Places && other == ImageReadBack::Numbers::Rows)
        name += QStringLiteral(" of ") + QLatin1Char(side);
    return name;
}

// The editors' view of a configuration folder; a missing file gives the editor's defaults.
FileOutcome editorValues(const QString& folder, ParGenFile& parGen, QList<HartVariableRow>& rows) {
    const ConfigurationFolder::Contents contents = ConfigurationFolder(folder).load();
    for (const FileOutcome& read : {contents.parGenRead, contents.hartRead}) {
        // ParGen.xml is checked before HART_Variables.xml. A Missing file is let through because
        // the folder's load has already filled in defaults; any other failure ends the read.
        if (!read && read.what() != FileOutcome::Missing)
            return read;
    }
    parGen = contents.parGen;
    rows.clear();
    // Table rows are one-based, 1 to RowCount, so rows[0] is row 1.
    for (int r = 1; r <= HartVariableTable::RowCount; ++r)
        rows << contents.table.row(r);
    return FileOutcome::done();
}

} // namespace

namespace ImageReadBack {

Outcome Outcome::refused(const QString& why) {
    Outcome outcome;
    // A non-empty refusal makes ok() false even though the file outcome stays done.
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
        // Damage found by decoding does not fail the read; callers check contents.damaged()
        // themselves.
        return read;
    }
    ConfigurationImage image;
    const ConfigurationFolder configuration(folder);
    // The configuration is compiled in memory; no bank file is written.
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
        // Fields are visited in enum order, so the lines follow that order, one "NAME: old -> new"
        // per differing field.
        if (a.text(field) != b.text(field))
            lines << QStringLiteral("%1: %2 -> %3")
                         .arg(ParGenFile::elementName(field), a.text(field), b.text(field));
    }
    return lines;
}

FileOutcome configurationImage(const QString& folder, BankContents& contents,
                               QList<RowAlignment::Row>& rows) {
    const ConfigurationFolder configuration(folder);
    // The build and the second read of HART_Variables.xml see one state of the folder.
    const SafeSave::Settled settled(QFileInfo(configuration.parGen()).absolutePath());
    if (!settled.outcome())
        return settled.outcome();
    ConfigurationImage image;
    const FileOutcome built =
        image.Compile_Banks(configuration.parGen(), configuration.hartVariables());
    if (!built)
        return built;
    contents = BankDecoder::decode(image.bank1(), image.bank2());
    // The decoded records numbered by place are the fallback result; it stands if
    // HART_Variables.xml cannot be loaded again or realigned.
    rows = numbered(contents.rows, false);

    QDomDocument doc;
    if (!ProjectXml::loadDocument(configuration.hartVariables(), doc))
        return built;
    QList<bool> enabled;
    const QList<HartVariableRow> every = everyRowAsRecord(doc, enabled);
    // Equal sizes mean the all-enabled build succeeded. Each file row then carries its record
    // values, its own Enable flag, and present false when disabled: enabled [Y, N, Y] gives rows 1
    // to 3 with row 2 absent.
    if (every.size() == enabled.size()) {
        rows.clear();
        for (int i = 0; i < every.size(); ++i) {
            HartVariableRow values = every.at(i);
            values.enable = enabled.at(i);
            rows.append({values, i + 1, enabled.at(i)});
        }
    } else if (enabled.count(true) == contents.rows.size()) {
        // The records alone, numbered by the rows they come from.
        int k = 0;
        // With enabled [Y, N, Y], records 0 and 1 get numbers 1 and 3. The count check above
        // ensures that k never passes the end of rows.
        for (int i = 0; i < enabled.size(); ++i) {
            if (enabled.at(i))
                rows[k++].number = i + 1;
        }
    }
    return built;
}

QStringList diffRows(const QList<RowAlignment::Row>& a, Numbers na,
                     const QList<RowAlignment::Row>& b, Numbers nb) {
    using RowAlignment::Difference;
    QStringList lines;
    for (const Difference& d : RowAlignment::align(a, b)) {
        switch (d.kind) {
        case Difference::Changed: {
            // By the configuration's row where there is one.
            const QString name = na == Numbers::Rows || nb == Numbers::Places
                                     ? rowName(a.at(d.a), na, nb, 'A')
                                     : rowName(b.at(d.b), nb, na, 'B');
            // A changed row gives one line per differing column, with a's text before b's.
            for (int c : RowAlignment::differingColumns(a.at(d.a).values, b.at(d.b).values))
                lines << QStringLiteral("%1 %2: %3 -> %4")
                             .arg(name, HartVariableTable::attributeName(c),
                                  a.at(d.a).values.text(c), b.at(d.b).values.text(c));
            break;
        }
        case Difference::Moved:
            lines << QStringLiteral("%1: moved to %2")
                         .arg(rowName(a.at(d.a), na, nb, 'A'), rowName(b.at(d.b), nb, na, 'B'));
            break;
        case Difference::OnlyInA:
            lines << rowName(a.at(d.a), na, nb, 'A') + QStringLiteral(": only in A");
            break;
        case Difference::OnlyInB:
            lines << rowName(b.at(d.b), nb, na, 'B') + QStringLiteral(": only in B");
            break;
        }
    }
    return lines;
}

QStringList diffRows(const QList<HartVariableRow>& a, const QList<HartVariableRow>& b) {
    // Both lists are numbered as configuration rows, so no name carries a side, and empty slots
    // never show up as only-in lines.
    return diffRows(numbered(a, true), Numbers::Rows, numbered(b, true), Numbers::Rows);
}

namespace {

QStringList diffHeaders(const BankContents& a, const BankContents& b) {
    QStringList lines;
    auto file = [](bool present) {
        return present ? QStringLiteral("present") : QStringLiteral("missing");
    };
    if (a.hasParGenFile != b.hasParGenFile)
        lines << QStringLiteral("ParGen.xml: %1 -> %2")
                     .arg(file(a.hasParGenFile), file(b.hasParGenFile));
    return lines + diffParGen(a.parGen, b.parGen);
}

} // namespace

QStringList diffContents(const BankContents& a, const BankContents& b) {
    // Both sides are numbered by place, since decoded banks have no configuration rows.
    return diffHeaders(a, b) + diffRows(numbered(a.rows, false), Numbers::Places,
                                        numbered(b.rows, false), Numbers::Places);
}

Outcome compareFolders(const QString& a, const QString& b, QStringList& differences) {
    for (const QString& folder : {a, b}) {
        // The first folder that is not a directory is reported as Missing, before anything is
        // read.
        if (!QFileInfo(folder).isDir())
            return FileOutcome::missing(folder);
    }
    // One bank folder is enough to compare both sides as device images, so a configuration is then
    // compiled rather than loaded as the editors see it.
    if (BankDecoder::isBankFolder(a) || BankDecoder::isBankFolder(b)) {
        struct Side {
            QString folder;
            BankContents contents;
            QList<RowAlignment::Row> rows;
            Numbers numbers;
        } sides[2] = {{a, {}, {}, Numbers::Places}, {b, {}, {}, Numbers::Places}};
        for (Side& side : sides) {
            FileOutcome read;
            if (BankDecoder::isBankFolder(side.folder)) {
                read = deviceContents(side.folder, side.contents);
                side.rows = numbered(side.contents.rows, false);
            } else {
                read = configurationImage(side.folder, side.contents, side.rows);
                // Configuration sides switch to row numbering, so names follow the configuration
                // and a bank place beside it gets its side.
                side.numbers = Numbers::Rows;
            }
            if (!read)
                return read;
            // Damage is checked only after a successful read, so a read failure wins over a damage
            // refusal.
            if (side.contents.damaged())
                return Outcome::refused(QDir::toNativeSeparators(side.folder) +
                                        QStringLiteral(": damaged banks: ") +
                                        side.contents.problems.join(QStringLiteral("; ")));
        }
        differences = diffHeaders(sides[0].contents, sides[1].contents) +
                      diffRows(sides[0].rows, sides[0].numbers, sides[1].rows, sides[1].numbers);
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
    // The refusal comes before any check or write on the configuration folder.
    if (contents.damaged())
        return Outcome::refused(QStringLiteral("damaged banks are not restored: ") +
                                contents.problems.join(QStringLiteral("; ")));
    // This is empty when the banks were built without a ParGen.xml; writePair then writes no
    // ParGen.xml.
    const std::optional<QByteArray> parGenXml = contents.parGenXml();
    // Every row, also beyond the editor's 100: the file the builder reads.
    const QByteArray hartXml = contents.hartXml();

    const ConfigurationFolder configuration(configDir);
    const QString parGenPath = configuration.parGen();
    const QString hartPath = configuration.hartVariables();
    // Each existing path is checked before anything is created, so a refusal leaves the folder
    // untouched; ParGen.xml is named first when both exist.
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
    // bin/ is created last, so its failure is reported after both files are already saved.
    return makeFolder(configuration.bin());
}

} // namespace ImageReadBack
