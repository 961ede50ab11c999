#pragma once

#include <QWidget>

class CVScrollButton;
class CVSliderButton;

// A list of fixed-height lines drawn by the derived window, with its own scroll bar: up and
// down arrows that repeat while held, a slider and a track. The wheel scrolls one line per
// 120 units; a click selects the line under the mouse and a double-click opens it.
class CVScrollWnd : public QWidget {
    Q_OBJECT

public:
    CVScrollWnd(QWidget* parent, int x, int y, int width, int height, int lineHeight);

    void SetLineCount(int count);
    int GetLineCount() const { return m_lineCount; }
    int GetLineHeight() const { return m_lineHeight; }
    int GetFirstLine() const { return m_firstLine; }
    // Scrolls so that line becomes the first visible one (clamped).
    void SetFirstLine(int line);
    void ScrollToEnd();
    int GetSelected() const { return m_selected; }
    void SetSelected(int line);
    int GetVisibleLines() const;
    // The width of the line area (the scroll bar takes the rest).
    int GetLineWidth() const;

protected:
    // Draws one line into rect; the selected line's band is already drawn.
    virtual void DrawLine(QPainter& painter, int line, const QRect& rect, bool selected) = 0;
    virtual void OnSelect(int line) {}
    virtual void OnOpen(int line) {}
    // The colour of the page behind the lines and of the selection band.
    virtual QColor BackgroundColor() const;
    virtual QColor SelectionColor() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    int LineAt(QPoint position) const;
    void LayoutScrollBar();
    QRect TrackRect() const;

    int m_lineHeight;
    int m_lineCount = 0;
    int m_firstLine = 0;
    int m_selected = -1;
    int m_wheelRest = 0;
    int m_barWidth = 16;
    CVScrollButton* m_up;
    CVScrollButton* m_down;
    CVSliderButton* m_slider;
    int m_trackPicture;
};
