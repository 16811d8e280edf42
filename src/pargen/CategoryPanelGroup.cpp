/*
 * Lays out collapsible captioned panels top to bottom inside a vertical scroll area. Each
 * CategoryPanel draws a header strip of HeaderHeight with its caption and a chevron, and holds a
 * body widget below it. Any change to a panel's height or collapsed state asks the group to
 * restack all panels. Wheel events over controls in panel bodies are sent to the group, which
 * turns them into scroll-bar steps.
 */
#include "pargen/CategoryPanelGroup.h"

#include "ui/FormKit.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

// The panel starts as a header only; the body sits just under the header until setPanelHeight
// gives it room.
CategoryPanel::CategoryPanel(const QString& objectName, CategoryPanelGroup* group, QWidget* parent)
    : QWidget(parent), m_group(group), m_body(new QWidget(this)) {
    setObjectName(objectName);
    m_body->setObjectName(objectName + QStringLiteral("_Body"));
    m_body->move(0, CategoryPanelGroup::HeaderHeight);
    // Controls added to the body hand their wheel events to the group.
    m_body->installEventFilter(this);
    m_panelHeight = CategoryPanelGroup::HeaderHeight;
}

void CategoryPanel::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

// The height is clamped to at least the header, so a body never gets a negative height; restacking
// follows so panels below move.
void CategoryPanel::setPanelHeight(int height) {
    m_panelHeight = qMax(height, int(CategoryPanelGroup::HeaderHeight));
    m_body->resize(width(), m_panelHeight - CategoryPanelGroup::HeaderHeight);
    m_group->stackPanels();
}

// Setting the same state again returns early, so collapsedChanged fires once per real change.
void CategoryPanel::setCollapsed(bool collapsed) {
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    m_body->setVisible(!collapsed);
    m_group->stackPanels();
    update();
    emit collapsedChanged(collapsed);
}

int CategoryPanel::currentHeight() const {
    return m_collapsed ? int(CategoryPanelGroup::HeaderHeight) : m_panelHeight;
}

QRect CategoryPanel::chevronRect() const {
    const int h = CategoryPanelGroup::HeaderHeight;
    // A square the height of the header, at its right end.
    return QRect(width() - h, 0, h, h);
}

void CategoryPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int h = CategoryPanelGroup::HeaderHeight;
    const QRect header(0, 0, width(), h);
    QLinearGradient gradient(header.topLeft(), header.bottomLeft());
    gradient.setColorAt(0, QColor(250, 250, 250));
    gradient.setColorAt(1, QColor(222, 222, 218));
    painter.fillRect(header, gradient);
    painter.setPen(QColor(190, 190, 185));
    painter.drawLine(header.bottomLeft(), header.bottomRight());

    painter.setFont(FormKit::formFont(8, true));
    painter.setPen(FormKit::Grey);
    // The text keeps 8 pixels from the left edge and stops before the chevron square.
    painter.drawText(header.adjusted(8, 0, -h, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);

    // Chevron: pointing up while expanded (a click collapses), down while collapsed.
    const QPointF c = QRectF(chevronRect()).center();
    const qreal dx = 4.5;
    // With dy 2.5 the outer points sit above the centre and the tip below it, giving a downward
    // chevron; -2.5 flips it.
    const qreal dy = m_collapsed ? 2.5 : -2.5;
    QPainterPath chevron;
    chevron.moveTo(c.x() - dx, c.y() - dy);
    chevron.lineTo(c.x(), c.y() + dy);
    chevron.lineTo(c.x() + dx, c.y() - dy);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(FormKit::Grey, 2));
    painter.drawPath(chevron);
}

// A left-button release anywhere in the header strip toggles, not just one on the chevron.
void CategoryPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        event->position().y() < CategoryPanelGroup::HeaderHeight)
        toggle();
    else
        QWidget::mouseReleaseEvent(event);
}

void CategoryPanel::resizeEvent(QResizeEvent* event) {
    // Keeps the body as wide as the panel, with the height set by setPanelHeight.
    m_body->resize(width(), m_panelHeight - CategoryPanelGroup::HeaderHeight);
    QWidget::resizeEvent(event);
}

bool CategoryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // Only widgets added directly to the body get the group's filter.
        if (child->isWidgetType())
            child->installEventFilter(m_group);
    }
    return QWidget::eventFilter(watched, event);
}

CategoryPanelGroup::CategoryPanelGroup(QWidget* parent)
    : QScrollArea(parent), m_stack(new QWidget) {
    setObjectName(QStringLiteral("CPG"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A resizable widget lets the stack follow the viewport's width; horizontal scrolling is off,
    // so panels never get wider than the view.
    setWidgetResizable(true);
    m_stack->setObjectName(QStringLiteral("CPG_Stack"));
    // Watching the stack lets the panels be restacked whenever its size changes.
    m_stack->installEventFilter(this);
    setWidget(m_stack);
    viewport()->setAutoFillBackground(false);
    m_stack->setAutoFillBackground(false);
}

CategoryPanel* CategoryPanelGroup::addPanel(const QString& objectName) {
    auto* panel = new CategoryPanel(objectName, this, m_stack);
    m_panels << panel;
    stackPanels();
    return panel;
}

// Hidden panels are skipped and take no space. Example: a collapsed panel followed by an expanded
// one of height 200 go at 0 and HeaderHeight; the stack's minimum height becomes HeaderHeight +
// 200, which sizes the scroll range.
void CategoryPanelGroup::stackPanels() {
    int y = 0;
    const int width = m_stack->width();
    for (CategoryPanel* panel : std::as_const(m_panels)) {
        if (panel->isHidden())
            continue;
        panel->setGeometry(0, y, width, panel->currentHeight());
        y += panel->currentHeight();
    }
    m_stack->setMinimumHeight(y);
}

void CategoryPanelGroup::showControl(QWidget* widget) {
    // No horizontal margin, 8 pixels vertically, so the control clears the edge.
    ensureWidgetVisible(widget, 0, 8);
}

void CategoryPanelGroup::scrollByWheel(const QWheelEvent* event) {
    const int lines = QApplication::wheelScrollLines();
    const int delta = event->angleDelta().y();
    if (lines < 1 || delta == 0)
        return;
    const auto action =
        delta > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    // Each event moves the bar wheelScrollLines single steps, whatever the size of the delta; a
    // positive delta scrolls up.
    for (int line = 0; line < lines; ++line)
        verticalScrollBar()->triggerAction(action);
}

void CategoryPanelGroup::wheelEvent(QWheelEvent* event) {
    scrollByWheel(event);
    event->accept();
}

void CategoryPanelGroup::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    stackPanels();
}

bool CategoryPanelGroup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stack && event->type() == QEvent::Resize) {
        // The scroll area handles the resize first, then the panels are laid out at the new width.
        const bool handled = QScrollArea::eventFilter(watched, event);
        stackPanels();
        return handled;
    }
    if (event->type() == QEvent::Wheel && watched != m_stack && watched->isWidgetType()) {
        // A list or field under the pointer does not take the wheel: the group scrolls.
        scrollByWheel(static_cast<QWheelEvent*>(event));
        event->accept();
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}
