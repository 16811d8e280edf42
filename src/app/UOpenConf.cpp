/*
 * Dialog that lets the user pick one configuration folder under PROJECTS. Each program-triggered
 * showing reloads SL from disk, fills the list and preselects the active configuration, or else
 * the first row. ListBox1Click keeps Name_Conf equal to the selected item and keeps the list from
 * losing its selection. resizeEvent stretches the list and moves the buttons with the window, and
 * Btn_OKClick accepts only when an item is selected.
 */
#include "app/UOpenConf.h"

#include "common/Constants.h"
#include "common/Workspace.h"
#include "ui/FormKit.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr int FormWidth = 377;
constexpr int FormHeight = 351;
constexpr int ListTop = 94;
constexpr int ListRightMargin = 26; // 377 - 16 - 335
constexpr int ListBottomMargin = 8; // above the button band

// Only A to Z are folded, by adding 32, so 'P' (80) becomes 'p' (112). Every other character,
// including accented ones, stays as it is.
QChar foldAsciiLetter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c;
}

} // namespace

TFOpenConf::TFOpenConf(Workspace& workspace, UserMessages& messages, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_messages(messages) {
    setObjectName(QStringLiteral("FOpenConf"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FormKit::applyFormStyle(this);

    const FormKit::TitlePanel title = FormKit::makeTitlePanel(this, FormWidth);
    P_Title = title.P_Title;
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    L_SW_Code->setText(Quorvin::Software_Code);
    L_SW_Code->adjustSize();

    Label1 = FormKit::makeLabel(this, QStringLiteral("Label1"), 16, 70);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFOpenConf::ListBox1Click);

    P_Button = FormKit::makeButtonPanel(this, FormHeight - 40, FormWidth);
    Btn_OK = FormKit::makeButton(P_Button, QStringLiteral("Btn_OK"), 123, 6);
    Btn_Cancel = FormKit::makeButton(P_Button, QStringLiteral("Btn_Cancel"), 241, 6);
    connect(Btn_OK, &QPushButton::clicked, this, &TFOpenConf::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the list opens the selected configuration.
    FormKit::setEnterButton(this, Btn_OK);

    // The window opens at 377 by 351 but can shrink to 260 by 200; resizeEvent keeps the layout in
    // step.
    setMinimumSize(260, 200);
    resize(FormWidth, FormHeight);
    Set_Lang();
}

void TFOpenConf::Set_Lang() {
    const LangTexts& t = m_ws.Lang_Texts;
    setWindowTitle(t[200]);
    L_SW_Desc->setText(t[201]);
    L_SW_Desc->adjustSize();
    Label1->setText(t[202]);
    Label1->adjustSize();
    ListBox1->setToolTip(t[205]);
    Btn_OK->setText(t[203]);
    Btn_OK->setToolTip(t[206]);
    Btn_Cancel->setText(t[204]);
    Btn_Cancel->setToolTip(t[207]);
}

void TFOpenConf::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    P_Title->resize(w, P_Title->height());
    // The list grows with the window; the buttons keep their distance from the right edge.
    ListBox1->setGeometry(16, ListTop, w - 16 - ListRightMargin,
                          h - 40 - ListBottomMargin - ListTop);
    P_Button->setGeometry(0, h - 40, w, 40);
    // Buttons shift by the change in width: at a width of 477, OK moves from x 123 to 223.
    Btn_OK->move(123 + w - FormWidth, Btn_OK->y());
    Btn_Cancel->move(241 + w - FormWidth, Btn_Cancel->y());
}

void TFOpenConf::Load_Existing_Configuration() {
    SL.clear();
    // Every folder but "." and "..", those whose names begin with a dot too; sorted by name,
    // so the list reads the same on every file system.
    const QDir projects(m_ws.Path_Projects);
    // A missing PROJECTS folder yields an empty list.
    SL = projects.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDir::Name | QDir::IgnoreCase);
}

int TFOpenConf::Search_Open_Conf(const QString& name) const {
    for (int i = 0; i < SL.size(); ++i) {
        const QString& item = SL.at(i);
        // Folding never changes the length, so names of a different length can be skipped at once.
        if (item.size() != name.size())
            continue;
        bool equal = true;
        // The comparison stops at the first pair of characters that differ.
        for (int k = 0; k < item.size() && equal; ++k)
            equal = foldAsciiLetter(item.at(k)) == foldAsciiLetter(name.at(k));
        if (equal)
            return i;
    }
    return -1;
}

void TFOpenConf::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FormKit::centerOnScreen(this);
    Load_Existing_Configuration();
    ListBox1->clear();
    ListBox1->addItems(SL);

    // The active name is Path_Project with the PROJECTS prefix removed, so "/x/PROJECTS/Plant"
    // gives "Plant". A path outside PROJECTS, or an empty one, gives an empty name, which matches
    // no folder.
    const QString prefix = m_ws.Path_Projects + QLatin1Char('/');
    const QString active =
        m_ws.Path_Project.startsWith(prefix) ? m_ws.Path_Project.mid(prefix.size()) : QString();
    int row = Search_Open_Conf(active);
    if (row < 0 && !SL.isEmpty())
        row = 0;
    // With an empty list nothing is selected, and Name_Conf keeps its earlier value.
    if (row >= 0) {
        ListBox1->setCurrentRow(row);
        // Name_Conf is set here directly rather than left to the selection signal.
        Name_Conf = SL.at(row);
    }
    ListBox1->setFocus();
}

void TFOpenConf::ListBox1Click() {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (!selected.isEmpty()) {
        Name_Conf = selected.first()->text();
        return;
    }
    // A Ctrl+click takes the selection away; the list keeps one item selected while it has
    // items, the one under the cursor.
    QListWidgetItem* keep = ListBox1->currentItem();
    // With no current item, the first item is selected again so the list stays non-empty in its
    // selection.
    if (!keep && ListBox1->count() > 0)
        keep = ListBox1->item(0);
    // Selecting the item fires itemSelectionChanged again, and that call stores its text in
    // Name_Conf.
    if (keep)
        keep->setSelected(true);
}

void TFOpenConf::Btn_OKClick() {
    done(ListBox1->selectedItems().isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}
