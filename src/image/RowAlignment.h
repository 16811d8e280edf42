#pragma once

#include "hart/HartVariableTable.h"

#include <QList>

// Which rows of two lists of HART rows belong together, as a text diff pairs the lines of two
// files. Whole rows that are equal in every field anchor the alignment (a longest common
// subsequence); a row left over on one side that equals one left over on the other is a moved
// row; what is then left in the same gap between two anchors is paired, in order, into changed
// rows (the pairs with the fewest differing fields), and the rest is only on its side. So a
// row deleted, inserted or disabled is one difference, and the rows around it are none.
//
//   a: 1 2 3 4 5 6          b: 1 3 4 5 6      -> row 2 only in a
//   a: 1 2 3 4              b: 1 3 4 2        -> row 2 moved (to b's 4th)
//   a: 1 2 3                b: 1 2' 3         -> row 2 changed
namespace RowAlignment {

// One row of a list: its values and its number (its row in a configuration, or its place in a
// bank). A row that is not present is a row of a configuration that the compared list does not
// hold (a disabled row, when the other side is an image): it never anchors the alignment and is
// named only when it pairs with a row that only the other side holds.
struct Row {
    HartVariableRow values;
    int number = 0;
    bool present = true;
};

struct Difference {
    enum Kind { Changed, Moved, OnlyInA, OnlyInB };
    Kind kind = Changed;
    int a = -1; // index into a; -1 for OnlyInB
    int b = -1; // index into b; -1 for OnlyInA
};

// The differences between a and b, in the order of a (a row only in b where it stands between
// the rows of a). Rows that are equal and in their place are not listed.
QList<Difference> align(const QList<Row>& a, const QList<Row>& b);

// The fields (HartVariableTable columns ColEnable to ColMnemonic) in which two rows differ.
QList<int> differingColumns(const HartVariableRow& a, const HartVariableRow& b);

} // namespace RowAlignment
