#include "hart/HartCsv.h"

#include "common/ProjectXml.h"
#include "common/Windows1252.h"

#include <QStringDecoder>

namespace HartCsv {

namespace {

using Table = HartVariableTable;

const QChar Quote = QLatin1Char('"');
const QChar Cr = QLatin1Char('\r');
const QChar Lf = QLatin1Char('\n');

// Where a file cannot be read as a table and why: line counts from 1; column is the field's
// (beyond 12 on a line with too many fields), or 0 when the fault is not in one field.
struct Fault {
    int line = 0;
    int column = 0;
    QString message;

    // Malformed, the field named first: "column 4 (Type): \"var\" is not ...", or
    // "column 13: ..." past the titles.
    FileOutcome outcome() const {
        QString field;
        if (column > int(titles().size()))
            field = QStringLiteral("column %1: ").arg(column);
        else if (column > 0)
            field = QStringLiteral("column %1 (%2): ").arg(column).arg(titles().at(column - 1));
        return FileOutcome::malformed(QString(), field + message, line);
    }
};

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

QString quoted(const QString& field) {
    static const QString special = QStringLiteral(",\"\r\n");
    bool needsQuotes = false;
    for (const QChar c : field)
        needsQuotes = needsQuotes || special.contains(c);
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
    *fault = {strayLine, 0,
              QStringLiteral("the byte 0x%1 is not UTF-8, but line %2 is: the file mixes two "
                             "encodings; save it all as UTF-8 or all as Windows-1252")
                  .arg(hex(strayByte, 2))
                  .arg(utf8Line)};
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
            *fault = {line, column,
                      QStringLiteral("the character U+%1 cannot be saved in %2")
                          .arg(hex(c, 4), QLatin1String(Table::FileName))};
            return false;
        }
    }
    return true;
}

struct Record {
    int line = 0;
    QStringList fields;

    bool isBlank() const {
        for (const QString& f : fields) {
            if (!f.trimmed().isEmpty())
                return false;
        }
        return true;
    }
};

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
                        *fault = {startLine, int(record.fields.size()) + 1,
                                  QStringLiteral("a quoted field is not closed")};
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
                    *fault = {line, int(record.fields.size()) + 1,
                              QStringLiteral("text follows the closing quote of a field")};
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

bool checkTitles(const Record& record, Fault* fault) {
    const QStringList& expected = titles();
    const QString all = expected.join(QLatin1Char(','));
    if (record.fields.size() != expected.size()) {
        *fault = {
            record.line, 0,
            QStringLiteral("the first line has %1 %2; it must hold the 12 column titles %3")
                .arg(record.fields.size())
                .arg(record.fields.size() == 1 ? QStringLiteral("field") : QStringLiteral("fields"),
                     all)};
        return false;
    }
    for (int i = 0; i < int(expected.size()); ++i) {
        if (record.fields.at(i).trimmed().compare(expected.at(i), Qt::CaseInsensitive) != 0) {
            *fault = {record.line, i + 1,
                      QStringLiteral("%1 is not the column title %2; the first line must hold "
                                     "the column titles %3")
                          .arg(shown(record.fields.at(i)), shown(expected.at(i)), all)};
            return false;
        }
    }
    return true;
}

// One CSV row into row r of table, or the first field that cannot go there.
bool takeRow(const Record& record, int r, Table& table, Fault* fault) {
    if (record.fields.size() != Table::DataColumns) {
        *fault = {record.line, 0,
                  QStringLiteral("the line has %1 %2 instead of 12")
                      .arg(record.fields.size())
                      .arg(record.fields.size() == 1 ? QStringLiteral("field")
                                                     : QStringLiteral("fields"))};
        return false;
    }
    for (int c = 1; c <= Table::DataColumns; ++c) {
        QString value = record.fields.at(c - 1);
        if (isFreeText(c) && value.startsWith(QLatin1Char('\'')))
            value.remove(0, 1);
        const auto refuse = [&](const QString& allowed) {
            *fault = {record.line, c, QStringLiteral("%1 is not %2").arg(shown(value), allowed)};
            return false;
        };
        if (Table::isCheckBoxColumn(c)) {
            const QString flag = value.toUpper();
            if (flag != QLatin1String("Y") && flag != QLatin1String("N"))
                return refuse(QStringLiteral("Y or N"));
            table.setText(r, c, flag);
            continue;
        }
        if (c == Table::ColType) {
            if (!value.isEmpty() && Table::Get_Type(value).isEmpty())
                return refuse(QStringLiteral("empty or one of ") +
                              Table::Type_SL().join(QStringLiteral(", ")));
        } else if (c == Table::ColOperations) {
            if (!value.isEmpty() && Table::Get_Operation(value).isEmpty())
                return refuse(QStringLiteral("empty or one of ") +
                              Table::Operations_SL().join(QStringLiteral(", ")));
        }
        table.setText(r, c, value);
    }
    return true;
}

} // namespace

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

QByteArray write(const HartVariableTable& table) {
    const QString lineEnd = QStringLiteral("\r\n");
    QString out = QChar(0xFEFF) + titles().join(QLatin1Char(',')) + lineEnd;
    const int rows = table.savedRowCount();
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= Table::DataColumns; ++c) {
            if (c > 1)
                out += QLatin1Char(',');
            const QString cell = table.text(r, c);
            out += quoted(isFreeText(c) ? asText(cell) : cell);
        }
        out += lineEnd;
    }
    return out.toUtf8();
}

FileOutcome read(const QByteArray& bytes, HartVariableTable& table, QVector<int>* rowLines) {
    QString text;
    Fault fault;
    if (!decode(bytes, &text, &fault))
        return fault.outcome();
    QVector<Record> records;
    if (!splitRecords(text, separatorOf(text), &records, &fault))
        return fault.outcome();
    while (!records.isEmpty() && records.last().isBlank())
        records.removeLast();
    if (records.isEmpty()) {
        return Fault{1, 0,
                     QStringLiteral("the file is empty; its first line must hold the column "
                                    "titles")}
            .outcome();
    }
    if (!checkTitles(records.first(), &fault))
        return fault.outcome();
    const int rows = int(records.size()) - 1;
    if (rows > Table::RowCount) {
        return Fault{records.at(Table::RowCount + 1).line, 0,
                     QStringLiteral("row 101: the table holds at most 100 rows")}
            .outcome();
    }
    Table read;
    QVector<int> lines;
    int emptyAddressLine = 0; // line of the first row without Device Address
    for (int r = 1; r <= rows; ++r) {
        const Record& record = records.at(r);
        if (!takeRow(record, r, read, &fault))
            return fault.outcome();
        const bool hasAddress = read.row(r).hasDeviceAddress();
        if (!hasAddress && emptyAddressLine == 0) {
            emptyAddressLine = record.line;
        } else if (hasAddress && emptyAddressLine > 0) {
            return Fault{emptyAddressLine, Table::ColDeviceAddress,
                         QStringLiteral("the Device Address is empty, but the row on line %1 "
                                        "has one: rows below an empty Device Address are never "
                                        "saved")
                             .arg(record.line)}
                .outcome();
        }
        lines << record.line;
    }
    table = read;
    if (rowLines)
        *rowLines = lines;
    return FileOutcome::done();
}

FileOutcome readFile(const QString& path, HartVariableTable& table, QVector<int>* rowLines) {
    // Bounded as every file the program reads: no pipe or device, nothing beyond the limit.
    QByteArray bytes;
    const FileOutcome loaded = ProjectXml::readBytes(path, MaxFileBytes, bytes);
    if (loaded.what() == FileOutcome::TooLarge) {
        return FileOutcome::tooLarge(path, MaxFileBytes,
                                     QStringLiteral("the file is larger than %1 MiB; a table of "
                                                    "100 rows is far smaller")
                                         .arg(MaxFileBytes / (1024 * 1024)));
    }
    if (!loaded)
        return loaded;
    const FileOutcome read = HartCsv::read(bytes, table, rowLines);
    return read ? loaded : read.at(path);
}

} // namespace HartCsv
