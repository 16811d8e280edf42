/*
 * Runs a HART network scan in a modal dialog with three views in one place. The start view holds
 * the converter address in four parts and the largest device count. The wait view shows a status
 * line. The result view shows a grid of decoded variables with tick boxes. Show_Form switches
 * between the views and places each view's buttons. On each opening a THART_Thread worker is
 * created if none is held; its status, result and failure calls update the status line, fill the
 * grid and switch views. Any close records the device count and stops the worker. The variables
 * dialog then reads the ticked rows through resultRowCount, isResultTicked and resultCell.
 */
#include "hart/UHART_Scan.h"

#include "common/Workspace.h"
#include "hart/DeviceRecord.h"
#include "hart/HartGridEditing.h"
#include "hart/UHART_Thread.h"
#include "ui/FormKit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

// The grid and the three views fill the 337 - 69 - 40 = 228 pixels between the title and the
// button bar.
constexpr int ClientWidth = 1000;
constexpr int ClientHeight = 337;
constexpr int TitleHeight = 69;
constexpr int ButtonBarHeight = 40;
constexpr int ColumnCount = 8;
// These are the starting widths and the least width a fit gives any column; the eight add up to
// 850 pixels.
constexpr int ColumnWidths[ColumnCount] = {40, 50, 120, 120, 160, 120, 120, 120};
// Columns 4 to 7 (device name, variable, classification, unit) share what the others leave.
constexpr int FirstTextColumn = 4;
// Background of the tick column in every row.
const QColor SelectionColor(0xFF, 0xD8, 0xB0);

// A caption as the user sees it: "&&" shows one "&", a single "&" marks a shortcut and is not
// shown. "Scan && Decode HART Network" -> "Scan & Decode HART Network".
QString shownCaption(const QString& text) {
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        // A pair "&&" keeps its second "&", and a lone "&" before a letter is skipped. A final
        // lone "&" is dropped: "Save&" -> "Save".
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text.at(i) == QLatin1Char('&'))
            continue;
        shown += text.at(i);
    }
    return shown;
}

// Draws the selection box centred in its cell and toggles it by mouse or space bar.
class CentredCheckDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The cell is painted as usual but without the style's own indicator or text; the box is
        // then drawn on its own at the centre.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const Qt::CheckState state = cell.checkState;
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        cell.text.clear();
        QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

        QStyleOptionViewItem box = option;
        box.rect = checkRect(option, index);
        // Focus is taken off the box so only the cell shows it, and the box's state follows the
        // cell's check state.
        box.state = option.state & ~QStyle::State_HasFocus;
        box.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, cell.widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Cells that cannot be ticked, such as the placeholder's, take no events here and are left
        // to the view.
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
            return false;
        switch (event->type()) {
        // Presses and double-clicks on the box are consumed without any change. The tick flips on
        // a left-button release inside the box, or on Space or Select.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return checkRect(option, index).contains(static_cast<QMouseEvent*>(event)->pos());
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton ||
                !checkRect(option, index).contains(mouse->pos()))
                return false;
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            break;
        }
        default:
            return false;
        }
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The new state is the reverse of the stored one, and the model's answer becomes the
        // delegate's.
        return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

private:
    // Returns the style's indicator rectangle moved to the cell's centre, so the area that takes
    // clicks is the area paint draws.
    static QRect checkRect(const QStyleOptionViewItem& option, const QModelIndex& index) {
        QStyleOptionViewItem cell = option;
        cell.features |= QStyleOptionViewItem::HasCheckIndicator;
        cell.index = index;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QRect rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, widget);
        rect.moveCenter(option.rect.center());
        return rect;
    }
};

// Text cells are never editable: they lack ItemIsEditable here, and the grid has no edit triggers.
QTableWidgetItem* readOnlyItem(const QString& text, const QColor& background) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setBackground(background);
    return item;
}

// Only checkable items accept a tick from the delegate; the box is drawn either way.
QTableWidgetItem* selectionItem(bool ticked, bool checkable) {
    auto* item = new QTableWidgetItem;
    item->setFlags(checkable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                             : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    item->setBackground(SelectionColor);
    return item;
}

} // namespace

// The controls come first, then the placeholder row and starting widths, then the texts, which
// measure the columns. Fitting waits for the grid's first resize.
TFHART_Scan::TFHART_Scan(Workspace& ws, UserMessages& messages, QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages) {
    setObjectName(QStringLiteral("FHART_Scan"));
    layoutControls();
    Init_Table(true);
    Set_Lang();
}

TFHART_Scan::~TFHART_Scan() {
    THART_Thread::stop(m_worker);
}

void TFHART_Scan::layoutControls() {
    FormKit::applyFormStyle(this, FormKit::TableFormBackground);
    setFixedSize(ClientWidth, ClientHeight);
    setModal(true);

    const FormKit::TitlePanel title = FormKit::makeTitlePanel(this, ClientWidth);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    const int bodyHeight = ClientHeight - TitleHeight - ButtonBarHeight;
    auto panel = [this, bodyHeight](const char* name) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QLatin1String(name));
        frame->setGeometry(0, TitleHeight, ClientWidth, bodyHeight);
        return frame;
    };
    // The three views share one geometry. Show_Form keeps at most one of them visible, and none
    // for an unknown status.
    P_HART_Init_Scan = panel("P_HART_Init_Scan");
    P_HART_Scan_Wait = panel("P_HART_Scan_Wait");
    P_HART_View_Vars = panel("P_HART_View_Vars");

    // Start view: the converter's address in four parts and the largest device count.
    L_Discovery_IP = FormKit::makeLabel(P_HART_Init_Scan, QStringLiteral("L_Discovery_IP"), 24, 24);
    const char* initial[4] = {"192", "168", "2", "107"};
    for (int i = 0; i < 4; ++i) {
        const int x = 24 + 52 * i;
        E_Discovery_IP[i] = FormKit::makeEdit(
            P_HART_Init_Scan, QStringLiteral("E_Discovery_IP%1").arg(i + 1), x, 44, 40);
        E_Discovery_IP[i]->setText(QLatin1String(initial[i]));
        // The filter turns a typed "." into a move to the next part.
        E_Discovery_IP[i]->installEventFilter(this);
        if (i < 3)
            FormKit::makeLabel(P_HART_Init_Scan, QStringLiteral("L_Dot%1").arg(i + 1), x + 44, 47,
                               QStringLiteral("."));
    }
    FormKit::spreadAddressPaste(E_Discovery_IP);
    L_Discovery_NumDevs =
        FormKit::makeLabel(P_HART_Init_Scan, QStringLiteral("L_Discovery_NumDevs"), 24, 88);
    CB_Discovery_NumDevs = FormKit::makeComboBox(
        P_HART_Init_Scan, QStringLiteral("CB_Discovery_NumDevs"), 24, 108, 60);
    // The counts run from "01" to "64", zero-padded to two digits. Index 63 selects "64", and the
    // chosen text is passed to HART_Discovery as it stands.
    for (int n = 1; n <= 64; ++n)
        CB_Discovery_NumDevs->addItem(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
    CB_Discovery_NumDevs->setCurrentIndex(63);

    // Wait view: "Waiting..." and the worker's status line.
    L_Wait = new QLabel(P_HART_Scan_Wait);
    L_Wait->setObjectName(QStringLiteral("L_Wait"));
    L_Wait->setGeometry(0, 60, ClientWidth, 40);
    L_Wait->setAlignment(Qt::AlignCenter);
    L_Wait->setFont(FormKit::formFont(20, true));
    FormKit::setTextColor(L_Wait, FormKit::Grey);
    L_Discovery_Result = new QLabel(P_HART_Scan_Wait);
    L_Discovery_Result->setObjectName(QStringLiteral("L_Discovery_Result"));
    L_Discovery_Result->setGeometry(0, 120, ClientWidth, 24);
    L_Discovery_Result->setAlignment(Qt::AlignCenter);
    // Plain text, so a status with markup-like characters is shown literally.
    L_Discovery_Result->setTextFormat(Qt::PlainText);

    // Result view: the grid.
    ASG = new QTableWidget(P_HART_View_Vars);
    ASG->setObjectName(QStringLiteral("ASG"));
    ASG->setGeometry(0, 0, ClientWidth, bodyHeight);
    ASG->setColumnCount(ColumnCount);
    ASG->verticalHeader()->hide();
    ASG->verticalHeader()->setDefaultSectionSize(22);
    ASG->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ASG->horizontalHeader()->setHighlightSections(false);
    // Only contiguous blocks can be selected, so a copied selection is one rectangle of cells;
    // nothing in the grid is edited.
    ASG->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ASG->setSelectionBehavior(QAbstractItemView::SelectItems);
    ASG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 1 holds the tick boxes.
    ASG->setItemDelegateForColumn(1, new CentredCheckDelegate(ASG));
    // Resizes of the viewport drive fitColumns through eventFilter.
    ASG->viewport()->installEventFilter(this);
    // Ctrl+C and the context menu's Copy put the selected block on the clipboard as
    // tab-separated text, as the variables grid does.
    m_copy = new QAction(ASG);
    m_copy->setObjectName(QStringLiteral("Act_Copy"));
    m_copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C copies only while the focus is in the grid, leaving the address edits' own copy
    // alone.
    m_copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_copy, &QAction::triggered, this, [this] {
        const QString text = HartGridEditing::selectionText(ASG);
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
    });
    ASG->addAction(m_copy);
    ASG->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Button bar; each view shows its own buttons.
    QFrame* bar = FormKit::makeButtonPanel(this, ClientHeight - ButtonBarHeight, ClientWidth,
                                           ButtonBarHeight);
    // All buttons start at the same spot and size; Show_Form shows and moves only those of the
    // current view.
    auto button = [bar](const char* name) {
        return FormKit::makeButton(bar, QLatin1String(name), 16, 6, 145, 28);
    };
    Btn_StartScan = button("Btn_StartScan");
    Btn_OK = button("Btn_OK");
    Btn_Cancel = button("Btn_Cancel");
    Btn_ScanAgain = button("Btn_ScanAgain");
    Btn_SelectAll = button("Btn_SelectAll");
    Btn_UnSelectAll = button("Btn_UnSelectAll");
    Btn_SelectAll->setText(QStringLiteral("Select All"));
    Btn_UnSelectAll->setText(QStringLiteral("Unselect All"));
    connect(Btn_StartScan, &QPushButton::clicked, this, &TFHART_Scan::Btn_StartScanClick);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_ScanAgain, &QPushButton::clicked, this, &TFHART_Scan::Btn_ScanAgainClick);
    connect(Btn_SelectAll, &QPushButton::clicked, this, &TFHART_Scan::Btn_SelectAllClick);
    // Select All and Unselect All share one slot, which tells them apart by sender().
    connect(Btn_UnSelectAll, &QPushButton::clicked, this, &TFHART_Scan::Btn_SelectAllClick);

    P_HART_Init_Scan->raise();
    Show_Form(1);
}

void TFHART_Scan::Set_Lang() {
    const LangTexts& t = m_ws.Lang_Texts;
    setWindowTitle(t[1600]);
    m_copy->setText(t[1297]);
    // The code label is not translated.
    L_SW_Code->setText(QStringLiteral("HART Scan"));
    L_SW_Code->adjustSize();
    // Text 1601 is a caption with "&" marks; shownCaption turns it into the text a label shows.
    L_SW_Desc->setText(shownCaption(t[1601]));
    L_SW_Desc->adjustSize();
    L_Discovery_IP->setText(t[1602]);
    L_Discovery_IP->adjustSize();
    // Tooltips 1603 to 1606 go to the four address parts in order.
    for (int i = 0; i < 4; ++i)
        E_Discovery_IP[i]->setToolTip(t[1603 + i]);
    L_Discovery_NumDevs->setText(t[1642]);
    L_Discovery_NumDevs->adjustSize();
    CB_Discovery_NumDevs->setToolTip(t[1643]);
    Btn_StartScan->setText(t[1615]);
    Btn_StartScan->setToolTip(t[1616]);
    Btn_OK->setText(t[1617]);
    Btn_OK->setToolTip(t[1618]);
    Btn_Cancel->setText(t[1619]);
    Btn_Cancel->setToolTip(t[1620]);
    Btn_ScanAgain->setText(t[1621]);
    Btn_ScanAgain->setToolTip(t[1622]);
    L_Wait->setText(t[1623]);
    QStringList titles;
    // There are eight column titles, 1628 to 1635. Header hints count in measureColumns, so the
    // widths are measured and fitted again after the titles are set.
    for (int c = 0; c < ColumnCount; ++c)
        titles << t[1628 + c];
    ASG->setHorizontalHeaderLabels(titles);
    measureColumns();
    fitColumns();
}

void TFHART_Scan::Init_Table(bool Init) {
    ASG->clearContents();
    // One placeholder row is set up: number 1, a box that cannot be ticked and blank cells. Until
    // results arrive, m_emptyGrid makes isResultTicked return false and makes Select All do
    // nothing.
    ASG->setRowCount(1);
    ASG->setItem(0, 0, readOnlyItem(QStringLiteral("1"), Qt::white));
    // The placeholder's box is shown but cannot be ticked, so nothing blank is ever imported.
    ASG->setItem(0, 1, selectionItem(false, false));
    for (int c = 2; c < ColumnCount; ++c)
        ASG->setItem(0, c, readOnlyItem(QString(), Qt::white));
    m_emptyGrid = true;
    // Only the constructor passes true; these are the widths shown until the first fit replaces
    // them.
    if (Init) {
        for (int c = 0; c < ColumnCount; ++c)
            ASG->setColumnWidth(c, ColumnWidths[c]);
    }
    measureColumns();
    fitColumns();
}

void TFHART_Scan::measureColumns() {
    // The options the grid paints its cells with.
    QStyleOptionViewItem option;
    option.initFrom(ASG);
    option.widget = ASG;
    option.font = ASG->font();
    option.locale = ASG->locale();
    if (ASG->wordWrap())
        option.features |= QStyleOptionViewItem::WrapText;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = ASG->textElideMode();
    // One pixel per cell is added for the grid line when lines are shown.
    const int gridLine = ASG->showGrid() ? 1 : 0;
    for (int c = 0; c < ColumnCount; ++c) {
        // A column needs at least its own width and its header's. For example, an own width of
        // 160, a header of 90 and a longest name measuring 210 give 211 with grid lines.
        int needed = qMax(ColumnWidths[c], ASG->horizontalHeader()->sectionSizeHint(c));
        QAbstractItemDelegate* delegate = ASG->itemDelegateForColumn(c);
        if (!delegate)
            delegate = ASG->itemDelegate();
        // Rows repeat their texts (each device's name and address, the same few units): each
        // text is measured once.
        QSet<QString> measured;
        for (int r = 0; r < ASG->rowCount(); ++r) {
            const QTableWidgetItem* item = ASG->item(r, c);
            // Texts are tracked per column, so the same text in another column is measured again
            // there; missing items are skipped.
            if (!item || measured.contains(item->text()))
                continue;
            measured.insert(item->text());
            const QModelIndex index = ASG->model()->index(r, c);
            needed = qMax(needed, delegate->sizeHint(option, index).width() + gridLine);
        }
        m_neededWidth[c] = needed;
    }
}

// The first four columns get what their content needs. The text columns get what theirs
// needs, at least their own width, plus an equal share of the width left over, so the grid
// has no empty band at its right. When they need more than there is, the widest give way
// first: each gets what it needs up to a common cap, the largest cap that fits.
void TFHART_Scan::fitColumns() {
    // Until the viewport has had its first resize, its width is not final, so nothing is fitted.
    if (!m_gridLaidOut)
        return;
    int widths[ColumnCount] = {};
    // Room is the viewport width left after the first four columns take their needed widths.
    int room = ASG->viewport()->width();
    for (int c = 0; c < FirstTextColumn; ++c) {
        widths[c] = m_neededWidth[c];
        room -= widths[c];
    }
    const int textColumns = ColumnCount - FirstTextColumn;
    auto capped = [this](int c, int cap) {
        return qMin(m_neededWidth[c], qMax(ColumnWidths[c], cap));
    };
    auto total = [&capped](int cap) {
        int sum = 0;
        for (int c = FirstTextColumn; c < ColumnCount; ++c)
            sum += capped(c, cap);
        return sum;
    };
    // This is the text column with the largest need; on a tie the leftmost wins.
    int widest = FirstTextColumn;
    int needed = 0;
    for (int c = FirstTextColumn; c < ColumnCount; ++c) {
        widest = m_neededWidth[c] > m_neededWidth[widest] ? c : widest;
        needed += m_neededWidth[c];
    }
    // For example, room 670 and needs of 160, 120, 120 and 120 (520 in all) leave a spare 150.
    // Each column gets 37 more and the last gets 2 more, 150 in all.
    if (needed <= room) {
        const int spare = room - needed;
        for (int c = FirstTextColumn; c < ColumnCount; ++c)
            widths[c] = m_neededWidth[c] + spare / textColumns;
        widths[ColumnCount - 1] += spare % textColumns;
    } else {
        // A binary search finds the largest cap whose total fits. The total grows with the cap,
        // and rounding the midpoint up lets low move, so the loop ends. For example, room 600 and
        // needs of 300, 120, 120 and 120 give a cap of 240 and widths of 240, 120, 120 and 120.
        int low = 0;
        int high = m_neededWidth[widest];
        while (low < high) {
            const int cap = (low + high + 1) / 2;
            if (total(cap) <= room)
                low = cap;
            else
                high = cap - 1;
        }
        // When even the own widths do not fit, low stays 0, each text column gets its own width,
        // and the grid ends up wider than the viewport.
        for (int c = FirstTextColumn; c < ColumnCount; ++c)
            widths[c] = capped(c, low);
        // The few pixels a common cap cannot share out go to the widest column.
        widths[widest] += qMax(0, room - total(low));
    }
    for (int c = 0; c < ColumnCount; ++c)
        ASG->setColumnWidth(c, widths[c]);
}

void TFHART_Scan::Show_Vars(int numDevices, const QVector<QByteArray>& devices) {
    // The count is kept, floored at 0, even when no row decodes, so FormClose can report it.
    m_shownDeviceCount = qMax(0, numDevices);
    const QVector<DeviceRecord::Row> rows = DeviceRecord::decode(numDevices, devices);
    // With no decoded rows the grid goes back to the placeholder that cannot be ticked, and the
    // widths are kept.
    if (rows.isEmpty()) {
        Init_Table(false);
        return;
    }
    ASG->clearContents();
    ASG->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const DeviceRecord::Row& row = rows.at(r);
        // Each device's rows share a colour from DeviceRecord, and every new row starts ticked.
        const QColor colour = QColor::fromRgb(DeviceRecord::deviceColor(row.device));
        ASG->setItem(r, 0, readOnlyItem(QString::number(r + 1), Qt::white));
        ASG->setItem(r, 1, selectionItem(true, true));
        // Columns 2 to 7 take the address, preambles, name, variable, classification and unit.
        const QString cells[6] = {row.address,  row.preambles,      row.name,
                                  row.variable, row.classification, row.unit};
        for (int c = 0; c < 6; ++c)
            ASG->setItem(r, c + 2, readOnlyItem(cells[c], colour));
    }
    // With results present, ticks now count and Select All acts.
    m_emptyGrid = false;
    measureColumns();
    fitColumns();
}

// Everything is hidden first, so each status shows only its own panel and buttons. Status 2
// (scanning) shows the wait view with no button at all; status 4 (failure) shows the same view
// with Scan Again.
void TFHART_Scan::Show_Form(int status) {
    for (QFrame* panel : {P_HART_Init_Scan, P_HART_Scan_Wait, P_HART_View_Vars})
        panel->hide();
    for (QPushButton* b :
         {Btn_StartScan, Btn_OK, Btn_Cancel, Btn_ScanAgain, Btn_SelectAll, Btn_UnSelectAll})
        b->hide();
    auto place = [](QPushButton* b, int x) {
        b->move(x, b->y());
        b->show();
    };
    switch (status) {
    case 1:
        P_HART_Init_Scan->show();
        place(Btn_StartScan, 16);
        break;
    case 2:
        P_HART_Scan_Wait->show();
        break;
    case 3:
        P_HART_View_Vars->show();
        fitColumns();
        // The result view's buttons step by 151 pixels: 145 wide plus a 6-pixel gap.
        place(Btn_OK, 16);
        place(Btn_Cancel, 167);
        place(Btn_SelectAll, 318);
        place(Btn_UnSelectAll, 469);
        place(Btn_ScanAgain, 620);
        break;
    case 4:
        P_HART_Scan_Wait->show();
        place(Btn_ScanAgain, 16);
        break;
    default:
        break;
    }
    // m_view is set even for an unknown status; FormClose reads it.
    m_view = status;
}

// The placeholder is counted too, so an empty grid reports 1 row; rows given to these readers
// count from 1.
int TFHART_Scan::resultRowCount() const {
    return ASG->rowCount();
}

bool TFHART_Scan::isResultTicked(int row) const {
    const QTableWidgetItem* item = ASG->item(row - 1, 1);
    // The placeholder's box never counts as ticked.
    return !m_emptyGrid && item && item->checkState() == Qt::Checked;
}

QString TFHART_Scan::resultCell(int row, int col) const {
    const QTableWidgetItem* item = ASG->item(row - 1, col);
    // A missing cell reads as an empty string.
    return item ? item->text() : QString();
}

void TFHART_Scan::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A restore from minimised keeps the current view and the worker.
    if (event->spontaneous())
        return;
    FormKit::centerOnScreen(this);
    // FormShow: a new worker for this opening, and the start view.
    if (!m_worker) {
        // A worker is created only when none is held, and FormClose stops it. Its calls switch to
        // the result view with the grid filled, or to the failure view.
        THART_Thread::Calls calls;
        calls.showStatus = [this](const QString& text) { L_Discovery_Result->setText(text); };
        calls.showResult = [this](int numDevices, const QVector<QByteArray>& devices) {
            Show_Vars(numDevices, devices);
            Show_Form(3);
        };
        calls.showFailure = [this] { Show_Form(4); };
        m_worker = new THART_Thread(m_ws.Lang_Texts, calls, m_converterPort);
    }
    // Each opening starts on the start view, and the previous results stay in the grid until a new
    // scan replaces them.
    Show_Form(1);
    // Typing an address replaces the one shown, box by box.
    FormKit::focusAndSelectAll(E_Discovery_IP[0]);
}

void TFHART_Scan::done(int result) {
    // Every close, whether by OK, Cancel or the close box, records the count and stops the worker
    // before the dialog finishes.
    FormClose();
    QDialog::done(result);
}

void TFHART_Scan::FormClose() {
    // The count the editor reads: the one the shown results were built from (which is the
    // worker's FNum_Devices whenever OK can be pressed), otherwise the worker's.
    if (m_view == 3)
        m_lastDeviceCount = m_shownDeviceCount;
    else if (m_worker)
        m_lastDeviceCount = m_worker->FNum_Devices();
    THART_Thread::stop(m_worker);
}

bool TFHART_Scan::eventFilter(QObject* watched, QEvent* event) {
    // A new width of the grid (the window shown, a vertical scroll bar come or gone) is shared
    // out again; a change of height alone leaves widths the user has dragged as they are.
    if (ASG && watched == ASG->viewport() && event->type() == QEvent::Resize) {
        auto* resize = static_cast<QResizeEvent*>(event);
        // The first resize always fits, whatever its width.
        if (!m_gridLaidOut || resize->size().width() != resize->oldSize().width()) {
            m_gridLaidOut = true;
            fitColumns();
        }
        // Returning false lets the viewport handle the resize as usual.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        for (int i = 0; i < 4; ++i) {
            if (watched != E_Discovery_IP[i])
                continue;
            // Keys other than "." reach the edit untouched.
            if (static_cast<QKeyEvent*>(event)->text() != QLatin1String("."))
                return false;
            // "." moves to the next part and is never typed into an address edit.
            if (i < 3) {
                QLineEdit* next = E_Discovery_IP[i + 1];
                // The next part gets the focus only when it can take it; a "." in the last part is
                // simply swallowed.
                if (next->isVisible() && next->isEnabled() && next->focusPolicy() != Qt::NoFocus)
                    FormKit::focusAndSelectAll(next);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFHART_Scan::Btn_StartScanClick() {
    // The wait view comes first, so the status texts that follow show on it.
    Show_Form(2);
    QStringList parts;
    for (QLineEdit* edit : E_Discovery_IP)
        parts << edit->text();
    if (m_worker)
        m_worker->HART_Discovery(parts.join(QLatin1Char('.')), CB_Discovery_NumDevs->currentText());
}

void TFHART_Scan::Btn_ScanAgainClick() {
    // This goes back to the start view; the grid keeps the last results until a new scan fills it.
    Show_Form(1);
}

void TFHART_Scan::Btn_SelectAllClick() {
    // The placeholder's box stays unticked.
    if (m_emptyGrid)
        return;
    const Qt::CheckState state = sender() == Btn_SelectAll ? Qt::Checked : Qt::Unchecked;
    for (int r = 0; r < ASG->rowCount(); ++r) {
        if (QTableWidgetItem* item = ASG->item(r, 1))
            item->setCheckState(state);
    }
}
