#include "image/RowAlignment.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using RowAlignment::Difference;
using RowAlignment::Row;

constexpr int FirstColumn = HartVariableTable::ColEnable;
constexpr int LastColumn = HartVariableTable::ColMnemonic;
// A row left alone costs more than any pair, so leftovers in a gap pair as far as they can.
constexpr int Unpaired = LastColumn - FirstColumn + 2;
// Beyond these sizes the common rows are found greedily and gaps paired in order: a bank holds
// at most some 6900 records, and a table of all their pairs would take hundreds of megabytes.
constexpr qint64 MostAnchorCells = 4'000'000;
constexpr qint64 MostGapCells = 250'000;

// The same number for equal rows: the alignment compares numbers, not twelve texts.
class RowIds {
public:
    int id(const HartVariableRow& row) {
        QString key;
        for (int c = FirstColumn; c <= LastColumn; ++c) {
            const QString text = row.text(c);
            key += QString::number(text.size()) + QLatin1Char(':') + text;
        }
        return *m_ids.insert(key, m_ids.value(key, int(m_ids.size())));
    }

private:
    QHash<QString, int> m_ids;
};

struct Anchor {
    int a;
    int b;
};

// A longest common subsequence of the two lists of ids, as pairs of places in them.
QList<Anchor> commonRows(const QList<int>& ia, const QList<int>& ib) {
    QList<Anchor> anchors;
    int begin = 0;
    int endA = int(ia.size());
    int endB = int(ib.size());
    while (begin < endA && begin < endB && ia.at(begin) == ib.at(begin)) {
        anchors.append({begin, begin});
        ++begin;
    }
    QList<Anchor> tail;
    while (endA > begin && endB > begin && ia.at(endA - 1) == ib.at(endB - 1))
        tail.prepend({--endA, --endB});
    const int n = endA - begin;
    const int m = endB - begin;
    if (qint64(n + 1) * (m + 1) <= MostAnchorCells) {
        // length[i][j]: the longest common subsequence of ia[begin+i..] and ib[begin+j..]. Its
        // length is at most min(n, m), which the cell bound keeps below 2001.
        const int w = m + 1;
        std::vector<quint16> length(size_t(n + 1) * size_t(w), 0);
        for (int i = n - 1; i >= 0; --i) {
            for (int j = m - 1; j >= 0; --j) {
                quint16& cell = length[size_t(i) * w + j];
                if (ia.at(begin + i) == ib.at(begin + j))
                    cell = quint16(length[size_t(i + 1) * w + j + 1] + 1);
                else
                    cell = std::max(length[size_t(i + 1) * w + j], length[size_t(i) * w + j + 1]);
            }
        }
        int i = 0, j = 0;
        while (i < n && j < m) {
            if (ia.at(begin + i) == ib.at(begin + j)) {
                anchors.append({begin + i, begin + j});
                ++i;
                ++j;
            } else if (length[size_t(i + 1) * w + j] >= length[size_t(i) * w + j + 1]) {
                ++i;
            } else {
                ++j;
            }
        }
    } else {
        // Each row of a with the next equal row of b after the last one taken.
        QHash<int, QList<int>> placesInB;
        for (int j = begin; j < endB; ++j)
            placesInB[ib.at(j)].append(j);
        int last = begin - 1;
        for (int i = begin; i < endA; ++i) {
            const auto found = placesInB.constFind(ia.at(i));
            if (found == placesInB.constEnd())
                continue;
            const auto next = std::upper_bound(found->begin(), found->end(), last);
            if (next != found->end()) {
                last = *next;
                anchors.append({i, last});
            }
        }
    }
    return anchors + tail;
}

// What is left between two anchors: places in the full lists, moved rows taken out.
struct Gap {
    QList<int> a;
    QList<int> b;
    int nextA = 0; // the place in a of the anchor that ends the gap
};

struct Placed {
    double key;
    Difference difference;
};

int pairCost(const Row& a, const Row& b) {
    if (!a.present && !b.present)
        return std::numeric_limits<int>::max() / 4;
    return int(RowAlignment::differingColumns(a.values, b.values).size());
}

int aloneCost(const Row& row) {
    return row.present ? Unpaired : 0;
}

// Pairs the rows of one gap in order, for the fewest differing fields in all.
void pairGap(const Gap& gap, const QList<Row>& a, const QList<Row>& b, QList<Placed>& out) {
    const int n = int(gap.a.size());
    const int m = int(gap.b.size());
    auto alone = [&](bool inA, int index) {
        const Row& row = inA ? a.at(index) : b.at(index);
        if (!row.present)
            return;
        Difference d;
        d.kind = inA ? Difference::OnlyInA : Difference::OnlyInB;
        (inA ? d.a : d.b) = index;
        out.append({inA ? double(index) : -1.0, d});
    };
    auto paired = [&](int ia, int ib) {
        if (RowAlignment::differingColumns(a.at(ia).values, b.at(ib).values).isEmpty())
            return;
        out.append({double(ia), {Difference::Changed, ia, ib}});
    };
    // The B-only rows stand before the next row of a in the walk.
    auto placeB = [&](qsizetype from, int nextA) {
        for (qsizetype k = from; k < out.size(); ++k) {
            if (out[k].key < 0)
                out[k].key = nextA - 0.5;
        }
    };
    const qsizetype first = out.size();
    if (qint64(n + 1) * (m + 1) > MostGapCells) {
        const int both = std::min(n, m);
        for (int k = 0; k < both; ++k) {
            if (a.at(gap.a.at(k)).present || b.at(gap.b.at(k)).present)
                paired(gap.a.at(k), gap.b.at(k));
        }
        for (int k = both; k < n; ++k)
            alone(true, gap.a.at(k));
        for (int k = both; k < m; ++k)
            alone(false, gap.b.at(k));
        placeB(first, gap.nextA);
        return;
    }
    const int w = m + 1;
    std::vector<int> cost(size_t(n + 1) * size_t(w), 0);
    auto at = [&](int i, int j) -> int& { return cost[size_t(i) * w + j]; };
    for (int i = n - 1; i >= 0; --i)
        at(i, m) = at(i + 1, m) + aloneCost(a.at(gap.a.at(i)));
    for (int j = m - 1; j >= 0; --j)
        at(n, j) = at(n, j + 1) + aloneCost(b.at(gap.b.at(j)));
    for (int i = n - 1; i >= 0; --i) {
        for (int j = m - 1; j >= 0; --j) {
            const Row& ra = a.at(gap.a.at(i));
            const Row& rb = b.at(gap.b.at(j));
            at(i, j) = std::min({pairCost(ra, rb) + at(i + 1, j + 1), aloneCost(ra) + at(i + 1, j),
                                 aloneCost(rb) + at(i, j + 1)});
        }
    }
    int i = 0, j = 0;
    while (i < n || j < m) {
        const Row* ra = i < n ? &a.at(gap.a.at(i)) : nullptr;
        const Row* rb = j < m ? &b.at(gap.b.at(j)) : nullptr;
        if (ra && rb && at(i, j) == pairCost(*ra, *rb) + at(i + 1, j + 1)) {
            placeB(first, gap.a.at(i));
            paired(gap.a.at(i), gap.b.at(j));
            ++i;
            ++j;
        } else if (ra && (!rb || at(i, j) == aloneCost(*ra) + at(i + 1, j))) {
            placeB(first, gap.a.at(i));
            alone(true, gap.a.at(i));
            ++i;
        } else {
            alone(false, gap.b.at(j));
            ++j;
        }
    }
    placeB(first, gap.nextA);
}

} // namespace

namespace RowAlignment {

QList<int> differingColumns(const HartVariableRow& a, const HartVariableRow& b) {
    QList<int> columns;
    for (int c = FirstColumn; c <= LastColumn; ++c) {
        if (a.text(c) != b.text(c))
            columns << c;
    }
    return columns;
}

QList<Difference> align(const QList<Row>& a, const QList<Row>& b) {
    RowIds ids;
    QList<int> idA, idB, id2A, id2B; // ids of every row; places and ids of the present ones
    QList<int> placeA, placeB;
    for (const auto& [rows, all, places, present] :
         {std::tuple{&a, &idA, &placeA, &id2A}, std::tuple{&b, &idB, &placeB, &id2B}}) {
        for (int k = 0; k < rows->size(); ++k) {
            all->append(ids.id(rows->at(k).values));
            if (rows->at(k).present) {
                places->append(k);
                present->append(all->last());
            }
        }
    }

    // The gaps around the anchors, with every row (present or not) between them.
    QList<Gap> gaps;
    int lastA = -1, lastB = -1;
    QList<Anchor> anchors = commonRows(id2A, id2B);
    anchors.append({-1, -1}); // the end of both lists
    for (const Anchor& anchor : anchors) {
        const int toA = anchor.a < 0 ? int(a.size()) : placeA.at(anchor.a);
        const int toB = anchor.b < 0 ? int(b.size()) : placeB.at(anchor.b);
        Gap gap;
        gap.nextA = toA;
        for (int k = lastA + 1; k < toA; ++k)
            gap.a << k;
        for (int k = lastB + 1; k < toB; ++k)
            gap.b << k;
        if (!gap.a.isEmpty() || !gap.b.isEmpty())
            gaps << gap;
        lastA = toA;
        lastB = toB;
    }

    // Moved rows: equal present rows left over in different gaps.
    QList<Placed> placed;
    QHash<int, QList<int>> leftInB;
    for (const Gap& gap : gaps) {
        for (int k : gap.b) {
            if (b.at(k).present)
                leftInB[idB.at(k)].append(k);
        }
    }
    QList<bool> movedA(a.size(), false), movedB(b.size(), false);
    for (const Gap& gap : gaps) {
        for (int k : gap.a) {
            auto found = leftInB.find(idA.at(k));
            if (!a.at(k).present || found == leftInB.end() || found->isEmpty())
                continue;
            const int to = found->takeFirst();
            movedA[k] = movedB[to] = true;
            placed.append({double(k), {Difference::Moved, k, to}});
        }
    }
    for (Gap& gap : gaps) {
        gap.a.removeIf([&](int k) { return movedA.at(k); });
        gap.b.removeIf([&](int k) { return movedB.at(k); });
        pairGap(gap, a, b, placed);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& x, const Placed& y) { return x.key < y.key; });
    QList<Difference> differences;
    differences.reserve(placed.size());
    for (const Placed& p : placed)
        differences << p.difference;
    return differences;
}

} // namespace RowAlignment
