#pragma once

#include "hart/HartVariableTable.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The picture of the converter's PROFINET data area, bytes 0 to 1439, 32 to a line: the
// Position of every enabled rule is marked with its row number, positions used by more than
// one rule are highlighted. Drawn with a QPainter (PDF) or written as SVG text (HTML), both from
// the same geometry in picture units.
class DataAreaPicture {
public:
    static constexpr int Bytes = 1440;
    static constexpr int Columns = 32;

    struct Mark {
        int position = 0;
        QList<int> rows;       // 1 to 100
        QStringList mnemonics; // one per row
        bool shared() const { return rows.size() > 1; }
        // "row 3 PV" or "rows 3, 7: PV, SV"
        QString label() const;
    };

    // rows: the table's slots in order (slot i is row i + 1); enabled rows with a Device
    // Address count.
    explicit DataAreaPicture(const QList<HartVariableRow>& rows);

    const QList<Mark>& marks() const { return m_marks; }
    // Enabled rules whose Position is no byte of the area: "row 9: Position 1500".
    const QStringList& outside() const { return m_outside; }

    // Size in picture units (1 unit = 1 pt at natural size).
    static QSizeF size();
    void paint(QPainter& painter, const QRectF& target) const;
    QString svg() const;

private:
    QList<Mark> m_marks;
    QStringList m_outside;
};
