/*
 * Shows a list of equal-height lines with its own scroll bar along the right edge. m_firstLine,
 * kept in range by SetFirstLine, decides both which lines paintEvent hands to DrawLine and where
 * LayoutScrollBar puts the slider. The arrow buttons post SCROLL_STEP events, which event() turns
 * into steps, and a slider drag is mapped back to a first line. Clicks on lines go to OnSelect and
 * double clicks to OnOpen.
 */
#include "VScrollWnd.h"

#include "AppMessages.h"
#include "NotifyEvent.h"
#include "VScrollButton.h"
#include "VSliderButton.h"
#include "WbnGdi.h"
#include "WbnRes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kWheelStep = 120;
constexpr int kMinSlider = 12;
}  // namespace

// The line height is kept at least 1 so that GetVisibleLines and LineAt never divide by zero.
CVScrollWnd::CVScrollWnd(QWidget* parent, int x, int y, int width, int height, int lineHeight)
    : QWidget(parent), m_lineHeight(std::max(1, lineHeight)) {
    // The scroll bar's four pictures: up, down, slider, track.
    m_up = new CVScrollButton(this, WbnMsg::SCROLL_STEP, -1, WbnResGetResID(0));
    m_down = new CVScrollButton(this, WbnMsg::SCROLL_STEP, 1, WbnResGetResID(1));
    m_slider = new CVSliderButton(this, WbnResGetResID(2));
    m_trackPicture = WbnResGetResID(3);
    // The bar keeps its default width unless the up arrow has a width of its own.
    if (m_up->width() > 0) m_barWidth = m_up->width();
    m_slider->SetOnDrag([this](int top) {
        const QRect track = TrackRect();
        const int travel = track.height() - m_slider->height();
        const int lines = m_lineCount - GetVisibleLines();
        if (travel <= 0 || lines <= 0) return;
        // Maps the slider's top within the track's free travel to a first line, rounded to the
        // nearest: travel 100, 20 hidden lines and a top 37 pixels down give (740 + 50) / 100 = 7.
        SetFirstLine((std::clamp(top - track.top(), 0, travel) * lines + travel / 2) / travel);
    });
    setGeometry(x, y, width, height);
    setFocusPolicy(Qt::StrongFocus);
    LayoutScrollBar();
}

int CVScrollWnd::GetVisibleLines() const {
    return std::max(1, height() / m_lineHeight);
}

int CVScrollWnd::GetLineWidth() const {
    return std::max(0, width() - m_barWidth);
}

void CVScrollWnd::SetLineCount(int count) {
    m_lineCount = std::max(0, count);
    // A selection past the new end is dropped, and the first line is clamped again for the new
    // count.
    if (m_selected >= m_lineCount) m_selected = -1;
    SetFirstLine(m_firstLine);
    LayoutScrollBar();
    update();
}

void CVScrollWnd::SetFirstLine(int line) {
    const int last = std::max(0, m_lineCount - GetVisibleLines());
    m_firstLine = std::clamp(line, 0, last);
    LayoutScrollBar();
    update();
}

void CVScrollWnd::ScrollToEnd() {
    // The line count lies past every valid first line, so SetFirstLine's clamp lands on the last
    // one that still fills the window.
    SetFirstLine(m_lineCount);
}

void CVScrollWnd::SetSelected(int line) {
    m_selected = line >= 0 && line < m_lineCount ? line : -1;
    update();
}

QColor CVScrollWnd::BackgroundColor() const {
    return CWbnGdi::Color(8);
}

QColor CVScrollWnd::SelectionColor() const {
    return CWbnGdi::Color(10);
}

QRect CVScrollWnd::TrackRect() const {
    return QRect(GetLineWidth(), m_up->height(), m_barWidth,
                 std::max(0, height() - m_up->height() - m_down->height()));
}

void CVScrollWnd::LayoutScrollBar() {
    m_up->move(GetLineWidth(), 0);
    m_down->move(GetLineWidth(), height() - m_down->height());
    const QRect track = TrackRect();
    const int visible = GetVisibleLines();
    const bool scrollable = m_lineCount > visible;
    m_up->setEnabled(scrollable);
    m_down->setEnabled(scrollable);
    m_slider->setVisible(scrollable && track.height() > kMinSlider);
    if (!scrollable) return;
    const int length = std::max(kMinSlider, track.height() * visible / m_lineCount);
    const int travel = track.height() - length;
    const int lines = m_lineCount - visible;
    m_slider->setGeometry(track.left(), track.top() + travel * m_firstLine / lines, m_barWidth, length);
}

void CVScrollWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int lineWidth = GetLineWidth();
    painter.fillRect(QRect(0, 0, lineWidth, height()), BackgroundColor());
    const QRect track = TrackRect();
    int trackWidth = 0;
    int trackHeight = 0;
    if (WbnResGetSize(m_trackPicture, &trackWidth, &trackHeight) && trackHeight > 0) {
        // Tiles the track picture downwards, cutting the last copy at the track's inclusive
        // bottom.
        for (int y = track.top(); y < track.bottom(); y += trackHeight)
            WbnResDrawEx(&painter, m_trackPicture, track.left(), y, 0, 0, m_barWidth,
                         std::min(trackHeight, track.bottom() + 1 - y), 0);
    } else {
        painter.fillRect(track, CWbnGdi::Color(14));
    }
    painter.setClipRect(QRect(0, 0, lineWidth, height()));
    // One line beyond the visible count is drawn so that a partly visible last line shows; the
    // clip keeps it off the scroll bar.
    for (int i = 0; i <= GetVisibleLines(); ++i) {
        const int line = m_firstLine + i;
        if (line >= m_lineCount) break;
        const QRect rect(0, i * m_lineHeight, lineWidth, m_lineHeight);
        const bool selected = line == m_selected;
        if (selected) painter.fillRect(rect, SelectionColor());
        DrawLine(painter, line, rect, selected);
    }
}

void CVScrollWnd::resizeEvent(QResizeEvent*) {
    // A new height changes how many lines are visible, so the first line is clamped again.
    SetFirstLine(m_firstLine);
    LayoutScrollBar();
}

void CVScrollWnd::wheelEvent(QWheelEvent* event) {
    m_wheelRest += event->angleDelta().y();
    // Deltas add up until they reach a full 120 step. Division truncates toward zero, so 200 gives
    // one step with 80 left over, and a positive delta scrolls up.
    const int steps = m_wheelRest / kWheelStep;
    m_wheelRest -= steps * kWheelStep;
    if (steps != 0) SetFirstLine(m_firstLine - steps);
    event->accept();
}

int CVScrollWnd::LineAt(QPoint position) const {
    if (position.x() < 0 || position.x() >= GetLineWidth() || position.y() < 0) return -1;
    const int line = m_firstLine + position.y() / m_lineHeight;
    return line < m_lineCount ? line : -1;
}

void CVScrollWnd::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::LeftButton && TrackRect().contains(position) && m_slider->isVisible()) {
        // A click on the track moves a page towards the click.
        const int page = std::max(1, GetVisibleLines() - 1);
        SetFirstLine(m_firstLine + (position.y() < m_slider->y() ? -page : page));
        return;
    }
    const int line = LineAt(position);
    if (event->button() == Qt::LeftButton && line >= 0) OnSelect(line);
}

void CVScrollWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    const int line = LineAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && line >= 0) OnOpen(line);
}

bool CVScrollWnd::event(QEvent* event) {
    if (event->type() == CNotifyEvent::EventType()) {
        const auto* notify = static_cast<CNotifyEvent*>(event);
        // The step is taken from the event's wParam; every notify event is consumed here, whatever
        // its message.
        if (notify->GetMessage() == WbnMsg::SCROLL_STEP)
            SetFirstLine(m_firstLine + static_cast<int>(notify->GetWParam()));
        return true;
    }
    return QWidget::event(event);
}
