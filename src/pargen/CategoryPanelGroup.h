#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>

class CategoryPanelGroup;

// One collapsible panel of a CategoryPanelGroup: a header (bold grey caption, chevron at its
// right edge; a click collapses or expands) above a body holding controls at fixed positions.
class CategoryPanel : public QWidget {
    Q_OBJECT

public:
    // The widget that holds the panel's controls; positions are measured below the header.
    QWidget* body() const { return m_body; }

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // Height when expanded, header included.
    int panelHeight() const { return m_panelHeight; }
    void setPanelHeight(int height);

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    void toggle() { setCollapsed(!m_collapsed); }

    // Height it takes in the group now: the header alone while collapsed.
    int currentHeight() const;

    QRect chevronRect() const;

signals:
    void collapsedChanged(bool collapsed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CategoryPanelGroup;
    CategoryPanel(const QString& objectName, CategoryPanelGroup* group, QWidget* parent);

    CategoryPanelGroup* m_group;
    QWidget* m_body;
    QString m_caption;
    int m_panelHeight = 0;
    bool m_collapsed = false;
};

// A vertically scrolling stack of category panels. Over its client area every wheel event,
// whatever its size, scrolls the stack by the system's wheel-scroll-lines setting, one step
// per line, even when the pointer is over a list or edit field inside a panel.
class CategoryPanelGroup : public QScrollArea {
    Q_OBJECT

public:
    explicit CategoryPanelGroup(QWidget* parent = nullptr);

    // Height of a panel header.
    static constexpr int HeaderHeight = 24;
    int headerHeight() const { return HeaderHeight; }

    // Adds a panel at the end of the stack.
    CategoryPanel* addPanel(const QString& objectName);
    QList<CategoryPanel*> panels() const { return m_panels; }

    // Places the visible panels one below the other in their order.
    void stackPanels();

    // Scrolls so that widget, a control inside a panel, can be seen.
    void showControl(QWidget* widget);

    // One wheel event over the client area: lines steps up for a positive vertical delta,
    // down otherwise; a purely horizontal event scrolls nothing.
    void scrollByWheel(const QWheelEvent* event);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_stack;
    QList<CategoryPanel*> m_panels;
};
