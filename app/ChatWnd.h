#pragma once

#include "VScrollWnd.h"

#include <QByteArray>
#include <QList>

class CRoomCtrlIF;

// A chat window: the room's chat lines as wrapped display lines of 13 px. A wide window writes
// the sender's name in a 20-character column, a narrow one right before the text. Right click
// saves the room's chat to a text file. Refresh runs on every chat notification; the window
// can be a chat target itself (message REFRESH).
class CChatWnd : public CVScrollWnd {
    Q_OBJECT

public:
    static constexpr int LINE_HEIGHT = 13;
    static constexpr int REFRESH = 1130;

    CChatWnd(QWidget* parent, int x, int y, int width, int height, bool wide, CRoomCtrlIF* room = nullptr);

    // Rebuilds the display lines from all the room's lines and scrolls to the last one.
    void Refresh();
    // Characters (bytes) per display line: (width - 18) / 6.
    int GetCharsPerLine() const;
    // Display line i as Shift-JIS bytes (exactly GetCharsPerLine() of them).
    QByteArray GetDisplayLine(int i) const;
    bool IsWide() const { return m_wide; }

    // One chat line formatted for a window of this kind (Shift-JIS).
    static QByteArray FormatLine(const char* name, const char* text, bool wide);
    // Cuts a Shift-JIS text into lines of exactly width bytes; no lines for a width of 1 or less.
    static QList<QByteArray> Wrap(const QByteArray& text, int width);

    // Asks for a file and saves the chat there, then opens it with the desktop's program.
    void SaveWithDialog();
    // Saves the chat to path; a failure is shown in a message box. True when saved.
    bool SaveToFile(const QString& path);

protected:
    void DrawLine(QPainter& painter, int line, const QRect& rect, bool selected) override;
    void OnSelect(int line) override;
    QColor BackgroundColor() const override;
    QColor SelectionColor() const override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    CRoomCtrlIF* Room() const;

    CRoomCtrlIF* m_room;
    bool m_wide;
    QList<QByteArray> m_display;
};
