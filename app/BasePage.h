#pragma once

#include <QWidget>

class CPageCtrl;

// One full-size page of the main window. A page paints into an off-screen bitmap of its size
// and copies it in one step; its background is picture 0 (cut from 118, 20 in the small
// layout). Notifications posted to the page arrive in OnNotify.
class CBasePage : public QWidget {
    Q_OBJECT

public:
    CBasePage(QWidget* view, CPageCtrl* ctrl, int index, int layoutMode);

    int GetIndex() const { return m_index; }
    int GetLayoutMode() const { return m_layoutMode; }
    bool IsSmall() const;
    int GetActivation() const { return m_activation; }

    // Stores the activation value and lets the page react to it.
    void Activate(int value);
    // Takes the size of a layout mode.
    void SetLayoutMode(int mode);

    // Called by the page controller right after showing and right before hiding the page.
    virtual void OnShowPage() {}
    virtual void OnHidePage() {}

protected:
    virtual void OnActivate(int value) {}
    virtual void OnLayoutChanged() {}
    virtual void OnNotify(int message, qintptr wparam, qintptr lparam) {}
    // Paints the page; the default draws the background.
    virtual void Draw(QPainter& painter);

    void DrawBackground(QPainter& painter) const;
    // The right-hand strip of the pages with buttons down the right side; picture 13 beside
    // the bottom of the strip when asked.
    void DrawRightStrip(QPainter& painter, bool withPicture13) const;

    // A framed notice over the page: a title line and a few lines of text.
    static void DrawNotice(QPainter& painter, const QRect& rect, const QString& title, const QString& text);
    // A framed, filled box for a panel whose contents come from the online service.
    static void DrawPanelBox(QPainter& painter, const QRect& rect, const QString& caption);

    CPageCtrl* PageCtrl() const { return m_ctrl; }

    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    CPageCtrl* m_ctrl;
    int m_index;
    int m_layoutMode;
    int m_activation = 0;
};
