#pragma once

#include "hart/HartVariableTable.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The picture of the converter's PROFINET data area, bytes 0 to 1439, 32 to a line: the
// Position of every enabled rule is marked with its row number and the further bytes of its
// value are filled (HartVariableRules::valueBytes); values that share a byte are highlighted. Drawn
// with a QPainter (PDF) or written as SVG text (HTML), both from the same geometry in picture
// units, with the texts of a Legend.
class DataAreaPicture {
public:
    static constexpr int Bytes = 1440;
    static constexpr int Columns = 32;

    struct Mark {
        int position = 0;
        QList<int> rows;         // 1 to 100
        QStringList mnemonics;   // one per row
        int bytes = 1;           // of the widest value that starts here
        bool overlapped = false; // a value starting elsewhere shares one of its bytes
        bool shared() const { return rows.size() > 1 || overlapped; }
        // "3: PV" or "3, 7: PV, SV"; "3" when the mnemonics are blank.
        QString label() const;
        QString rowNumbers() const; // "3, 7"
        // The bytes after the Position that the value takes, within the area.
        QList<int> further() const;
    };
    // An enabled rule whose Position is no byte of the area: row 9, "1500".
    struct Outside {
        int row = 0;
        QString position;
    };
    // The picture's texts in the language of the sheet.
    struct Legend {
        QString caption;  // "PROFINET data area (bytes 0 to 1439)", the SVG's label
        QString used;     // in the key: "Position of a row (its number)"
        QString shared;   // in the key: "Position used by more than one row"
        QString position; // before the byte in a cell's tooltip: "Position 10 - 3: PV"
    };

    // rows: the table's slots in order (slot i is row i + 1); enabled rows with a Device
    // Address count.
    explicit DataAreaPicture(const QList<HartVariableRow>& rows, const Legend& legend = Legend());

    const QList<Mark>& marks() const { return m_marks; }
    const QList<Outside>& outside() const { return m_outside; }

    // Size in picture units (1 unit = 1 pt at natural size).
    static QSizeF size();
    void paint(QPainter& painter, const QRectF& target) const;
    QString svg() const;

private:
    QList<Mark> m_marks;
    QList<Outside> m_outside;
    Legend m_legend;
};
