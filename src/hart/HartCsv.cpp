#include "hart/HartCsv.h"

#include "common/ProjectXml.h"
#include "common/Windows1252.h"
#include "texts/TextFill.h"
#include "texts/ULanguage.h"

#include <QDir>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace HartCsv {

namespace {

using Table = HartVariableTable;

const QChar Quote = QLatin1Char('"');
const QChar Cr = QLatin1Char('\r');
const QChar Lf = QLatin1Char('\n');

// Texts of the forms a reason takes: in a field, and with a count of one.
enum Text {
    ColumnWithTitle = 1264, // "column %1 (%2): %3"
    ColumnBeyondTitles = 1265,
    TitleCountOfOne = 1273,
    FieldCountOfOne = 1276,
};
// The grid's titles of columns 1 to 12.
constexpr int TitleTexts[] = {1215, 1216, 1217, 1218, 1219, 1220,
                              1221, 1222, 1223, 1224, 1250, 1225};
// The text of each Fault::Reason, in the order of the enumeration.
constexpr int ReasonTexts[] = {0,    1266, 1267, 1268, 1269, 1270, 1271,
                               1272, 1274, 1275, 1277, 1278, 1279, 1280};
static_assert(std::size(ReasonTexts) == Fault::AddressGap + 1, "a text for every reason");

using TextFill::filled;

// The text of index, or the English one when a language file left it blank.
QString textOf(const LangTexts& texts, int index) {
    return TextFill::text(texts, index);
}

Fault faultAt(Fault::Reason reason, int line, int column = 0, const QStringList& values = {}) {
    return Fault{reason, line, column, values};
}

// Malformed, without a path, the fault in English.
FileOutcome malformed(const Fault& fault) {
    return FileOutcome::malformed(QString(), describe(fault), fault.line);
}

// Mnemonic holds free text (device names from a scan among it), and so can Params: the rules
// ask for hexadecimal bytes only in enabled command rows. A spreadsheet takes such a cell for a
// formula when it starts with = + - or @, and for text when an apostrophe comes first:
//   "=1+2" -> "'=1+2", "'x" -> "''x", "a-b" -> "a-b"
bool isFreeText(int column) {
    return column == Table::ColParams || column == Table::ColMnemonic;
}

QString asText(const QString& cell) {
    static const QString formulaStart = QStringLiteral("=+-@'");
    return !cell.isEmpty() && formulaStart.contains(cell.front()) ? QLatin1Char('\'') + cell : cell;
}

QString quoted(const QString& field, QChar separator) {
    bool needsQuotes = false;
    for (const QChar c : field)
        needsQuotes = needsQuotes || c == separator || c == Quote || c == Cr || c == Lf;
    if (!needsQuotes)
        return field;
    QString out = field;
    out.replace(Quote, QStringLiteral("\"\""));
    return Quote + out + Quote;
}

// A byte or UTF-16 code as a message shows it: "E9", "001B".
QString hex(uint value, int digits) {
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// A value as a message shows it: in quotes, long ones cut.
QString shown(const QString& value) {
    constexpr int Longest = 40;
    const QString cut =
        value.size() > Longest ? value.left(Longest) + QStringLiteral("...") : value;
    return Quote + cut + Quote;
}

// Length of the well-formed UTF-8 sequence of two to four bytes at p, else 0: no overlong
// form, no surrogate, nothing beyond U+10FFFF.
//   "\xC3\xA9" -> 2, "\xE2\x82\xAC" -> 3, "\xC0\xAF" -> 0, "\xED\xA0\x80" -> 0, "\xE9t" -> 0
int multiByteLength(const QByteArray& bytes, qsizetype p) {
    const auto at = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes.at(i)) : 0; };
    const uchar lead = at(p);
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (at(p + 1) < low || at(p + 1) > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (at(p + i) < 0x80 || at(p + i) > 0xBF)
            return 0;
    }
    return length;
}

// UTF-8 when the bytes are valid UTF-8, Windows-1252 when they hold no UTF-8 sequence of two
// or more bytes (a leading byte-order mark counts as one, and is dropped); a file with both
// is refused, on the line of its first byte that is not UTF-8.
bool decode(QByteArray bytes, QString* text, Fault* fault) {
    int line = 1;
    int utf8Line = 0;  // of the first sequence of two to four bytes
    int strayLine = 0; // of the first byte that is not UTF-8
    uchar strayByte = 0;
    for (qsizetype p = 0; p < bytes.size() && (utf8Line == 0 || strayLine == 0);) {
        const uchar c = uchar(bytes.at(p));
        const int length = c < 0x80 ? 1 : multiByteLength(bytes, p);
        if (c == '\n')
            ++line;
        if (length > 1 && utf8Line == 0)
            utf8Line = line;
        if (length == 0 && strayLine == 0) {
            strayLine = line;
            strayByte = c;
        }
        p += qMax(length, 1);
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (strayLine == 0) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        *text = utf8.decode(bytes);
        return true;
    }
    if (utf8Line == 0) {
        *text = Windows1252::decode(bytes);
        return true;
    }
    *fault = faultAt(Fault::MixedEncodings, strayLine, 0,
                     {hex(strayByte, 2), QString::number(utf8Line)});
    return false;
}

// A field with a character that HART_Variables.xml cannot hold (XML 1.0: a control character
// other than TAB, LF and CR, U+FFFE, U+FFFF, a surrogate without its pair) is refused on the
// line of that character, counted from the field's first line.
//   "a\x01" -> "the character U+0001 cannot be saved in HART_Variables.xml"
bool checkCharacters(const QString& field, int line, int column, Fault* fault) {
    const qsizetype n = field.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = field.at(i).unicode();
        if (c == u'\n')
            ++line;
        const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        const bool pair =
            QChar::isHighSurrogate(c) && i + 1 < n && field.at(i + 1).isLowSurrogate();
        if (pair) {
            ++i;
            continue;
        }
        if (control || c == 0xFFFE || c == 0xFFFF || QChar::isSurrogate(c)) {
            *fault = faultAt(Fault::Unsavable, line, column,
                             {hex(c, 4), QLatin1String(Table::FileName)});
            return false;
        }
    }
    return true;
}

// Splits the text into records:
//   a,"b,c",d\r\n  -> {"a", "b,c", "d"}
//   "x ""y""",\n   -> {"x \"y\"", ""}
//   "two\nlines",z -> {"two\nlines", "z"}   (the record's line is where it starts)
// A line ends at LF or CR LF outside quotes; a lone CR is text.
bool splitRecords(const QString& text, QChar separator, QVector<Record>* records, Fault* fault) {
    const int n = int(text.size());
    int pos = 0;
    int line = 1;
    const auto atLineEnd = [&](int p) {
        return p < n &&
               (text.at(p) == Lf || (text.at(p) == Cr && p + 1 < n && text.at(p + 1) == Lf));
    };
    while (pos < n) {
        Record record;
        record.line = line;
        for (;;) {
            QString field;
            const int startLine = line;
            if (pos < n && text.at(pos) == Quote) {
                ++pos;
                for (;;) {
                    if (pos >= n) {
                        *fault =
                            faultAt(Fault::UnclosedQuote, startLine, int(record.fields.size()) + 1);
                        return false;
                    }
                    const QChar c = text.at(pos);
                    if (c == Quote) {
                        if (pos + 1 < n && text.at(pos + 1) == Quote) {
                            field += Quote;
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    if (c == Lf)
                        ++line;
                    field += c;
                    ++pos;
                }
                if (pos < n && text.at(pos) != separator && !atLineEnd(pos)) {
                    *fault = faultAt(Fault::TextAfterQuote, line, int(record.fields.size()) + 1);
                    return false;
                }
            } else {
                while (pos < n && text.at(pos) != separator && !atLineEnd(pos))
                    field += text.at(pos++);
            }
            if (!checkCharacters(field, startLine, int(record.fields.size()) + 1, fault))
                return false;
            record.fields << field;
            if (pos < n && text.at(pos) == separator) {
                ++pos;
                continue;
            }
            break;
        }
        if (pos < n) { // at a line end
            pos += text.at(pos) == Cr ? 2 : 1;
            ++line;
        }
        records->append(record);
    }
    return true;
}

QChar separatorOf(const QString& text) {
    const QStringView firstLine = QStringView(text).left(text.indexOf(Lf));
    const bool semicolon = firstLine.contains(QLatin1Char(';'));
    const bool comma = firstLine.contains(QLatin1Char(','));
    return semicolon && !comma ? QLatin1Char(';') : QLatin1Char(',');
}

// The titles line: each field one of the titles accepted for its column.
bool checkTitles(const Record& record, const QVector<QStringList>& accepted, Fault* fault) {
    const QStringList& english = titles();
    const QString all = english.join(QLatin1Char(','));
    if (record.fields.size() != english.size()) {
        *fault = faultAt(Fault::TitleCount, record.line, 0,
                         {QString::number(record.fields.size()), all});
        return false;
    }
    for (int i = 0; i < int(english.size()); ++i) {
        const QString title = record.fields.at(i).trimmed();
        const bool known =
            std::any_of(accepted.at(i).cbegin(), accepted.at(i).cend(), [&](const QString& t) {
                return title.compare(t, Qt::CaseInsensitive) == 0;
            });
        if (!known) {
            *fault = faultAt(Fault::WrongTitle, record.line, i + 1,
                             {shown(record.fields.at(i)), shown(english.at(i)), all});
            return false;
        }
    }
    return true;
}

// One CSV row into row r of table, or the first field that cannot go there.
bool takeRow(const Record& record, int r, Table& table, Fault* fault) {
    if (record.fields.size() != Table::DataColumns) {
        *fault =
            faultAt(Fault::FieldCount, record.line, 0, {QString::number(record.fields.size())});
        return false;
    }
    for (int c = 1; c <= Table::DataColumns; ++c) {
        QString value = record.fields.at(c - 1);
        if (isFreeText(c) && value.startsWith(QLatin1Char('\'')))
            value.remove(0, 1);
        const auto refuse = [&](Fault::Reason reason, const QStringList& more = {}) {
            *fault = faultAt(reason, record.line, c, QStringList{shown(value)} + more);
            return false;
        };
        if (Table::isCheckBoxColumn(c)) {
            const QString flag = value.toUpper();
            if (flag != QLatin1String("Y") && flag != QLatin1String("N"))
                return refuse(Fault::NotFlag);
            table.setText(r, c, flag);
            continue;
        }
        if (c == Table::ColType) {
            if (!value.isEmpty() && Table::Get_Type(value).isEmpty())
                return refuse(Fault::NotItem, {Table::Type_SL().join(QStringLiteral(", "))});
        } else if (c == Table::ColOperations) {
            if (!value.isEmpty() && Table::Get_Operation(value).isEmpty())
                return refuse(Fault::NotItem, {Table::Operations_SL().join(QStringLiteral(", "))});
        }
        table.setText(r, c, value);
    }
    return true;
}

} // namespace

bool Record::isBlank() const {
    for (const QString& f : fields) {
        if (!f.trimmed().isEmpty())
            return false;
    }
    return true;
}

bool records(const QByteArray& bytes, QVector<Record>* records, Fault* fault) {
    QString text;
    if (!decode(bytes, &text, fault) || !splitRecords(text, separatorOf(text), records, fault))
        return false;
    while (!records->isEmpty() && records->last().isBlank())
        records->removeLast();
    return true;
}

const QStringList& titles() {
    static const QStringList list{
        QStringLiteral("Enable"),         QStringLiteral("Device Address"),
        QStringLiteral("Preamble Count"), QStringLiteral("Type"),
        QStringLiteral("Var/Cmd Number"), QStringLiteral("Params"),
        QStringLiteral("Position"),       QStringLiteral("Swap"),
        QStringLiteral("Conv Int"),       QStringLiteral("Operations"),
        QStringLiteral("TimeOut"),        QStringLiteral("Mnemonic")};
    return list;
}

QStringList titlesOf(const LangTexts& texts) {
    QStringList list;
    for (int index : TitleTexts)
        list << texts.at(index);
    return list;
}

QList<QStringList> languageTitles(const QStringList& folders) {
    QList<QStringList> list;
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            LangTexts texts;
            texts.Set_Default_Texts();
            if (texts.Read_Language_File(file.filePath()))
                list << titlesOf(texts);
        }
    }
    return list;
}

QByteArray write(const HartVariableTable& table, QChar separator) {
    const QString lineEnd = QStringLiteral("\r\n");
    QString out = QChar(0xFEFF) + titles().join(separator) + lineEnd;
    const int rows = table.savedRowCount();
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= Table::DataColumns; ++c) {
            if (c > 1)
                out += separator;
            const QString cell = table.text(r, c);
            out += quoted(isFreeText(c) ? asText(cell) : cell, separator);
        }
        out += lineEnd;
    }
    return out.toUtf8();
}

QString describe(const Fault& fault) {
    return describe(fault, TextFill::english());
}

QString describe(const Fault& fault, const LangTexts& texts) {
    if (!fault)
        return QString();
    int index = ReasonTexts[fault.reason];
    const bool one = !fault.values.isEmpty() && fault.values.first() == QLatin1String("1");
    if (one && fault.reason == Fault::FieldCount)
        index = FieldCountOfOne;
    else if (one && fault.reason == Fault::TitleCount)
        index = TitleCountOfOne;
    const QString reason = filled(textOf(texts, index), fault.values);
    const QString column = QString::number(fault.column);
    if (fault.column > Table::DataColumns)
        return filled(textOf(texts, ColumnBeyondTitles), {column, reason});
    if (fault.column > 0) {
        return filled(textOf(texts, ColumnWithTitle),
                      {column, textOf(texts, TitleTexts[fault.column - 1]).trimmed(), reason});
    }
    return reason;
}

FileOutcome inLanguage(const FileOutcome& outcome, const Fault& fault, const LangTexts& texts) {
    if (!fault)
        return outcome;
    const QString reason = describe(fault, texts);
    if (outcome.what() == FileOutcome::TooLarge)
        return FileOutcome::tooLarge(outcome.path(), outcome.limit(), reason);
    return FileOutcome::malformed(outcome.path(), reason, outcome.line(), outcome.column());
}

Reader::Reader(const QList<QStringList>& otherTitles) {
    for (const QString& title : titles())
        m_titles.append(QStringList{title});
    for (const QStringList& list : otherTitles) {
        for (int i = 0; i < int(qMin(list.size(), m_titles.size())); ++i) {
            const QString title = list.at(i).trimmed();
            if (!title.isEmpty() && !m_titles[i].contains(title, Qt::CaseInsensitive))
                m_titles[i] << title;
        }
    }
}

FileOutcome Reader::read(const QByteArray& bytes, HartVariableTable& table) {
    m_rowLines.clear();
    m_fault = Fault();
    QVector<Record> records;
    if (!HartCsv::records(bytes, &records, &m_fault))
        return malformed(m_fault);
    if (records.isEmpty()) {
        m_fault = faultAt(Fault::Empty, 1);
        return malformed(m_fault);
    }
    if (!checkTitles(records.first(), m_titles, &m_fault))
        return malformed(m_fault);
    const int rows = int(records.size()) - 1;
    if (rows > Table::RowCount) {
        m_fault = faultAt(Fault::TooManyRows, records.at(Table::RowCount + 1).line);
        return malformed(m_fault);
    }
    Table read;
    QVector<int> lines;
    int emptyAddressLine = 0; // line of the first row without Device Address
    for (int r = 1; r <= rows; ++r) {
        const Record& record = records.at(r);
        if (!takeRow(record, r, read, &m_fault))
            return malformed(m_fault);
        const bool hasAddress = read.row(r).hasDeviceAddress();
        if (!hasAddress && emptyAddressLine == 0) {
            emptyAddressLine = record.line;
        } else if (hasAddress && emptyAddressLine > 0) {
            m_fault = faultAt(Fault::AddressGap, emptyAddressLine, Table::ColDeviceAddress,
                              {QString::number(record.line)});
            return malformed(m_fault);
        }
        lines << record.line;
    }
    table = read;
    m_rowLines = lines;
    return FileOutcome::done();
}

FileOutcome Reader::readFile(const QString& path, HartVariableTable& table) {
    // Bounded as every file the program reads: no pipe or device, nothing beyond the limit.
    m_rowLines.clear();
    m_fault = Fault();
    QByteArray bytes;
    const FileOutcome loaded = ProjectXml::readBytes(path, MaxFileBytes, bytes);
    if (loaded.what() == FileOutcome::TooLarge) {
        m_fault = faultAt(Fault::TooLarge, 0, 0, {QString::number(MaxFileBytes / (1024 * 1024))});
        return FileOutcome::tooLarge(path, MaxFileBytes, describe(m_fault));
    }
    if (!loaded)
        return loaded;
    const FileOutcome read = Reader::read(bytes, table);
    return read ? loaded : read.at(path);
}

FileOutcome read(const QByteArray& bytes, HartVariableTable& table, QVector<int>* rowLines) {
    Reader reader;
    const FileOutcome outcome = reader.read(bytes, table);
    if (rowLines && outcome)
        *rowLines = reader.rowLines();
    return outcome;
}

FileOutcome readFile(const QString& path, HartVariableTable& table, QVector<int>* rowLines) {
    Reader reader;
    const FileOutcome outcome = reader.readFile(path, table);
    if (rowLines && outcome)
        *rowLines = reader.rowLines();
    return outcome;
}

} // namespace HartCsv
