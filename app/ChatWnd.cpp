/*
 * Shows the room's chat history as a scrolling list of fixed-width byte lines. Refresh rebuilds
 * everything: each stored line gets its sender prefix from FormatLine, Wrap cuts it into pieces as
 * wide as the window holds characters, and the pieces go to the scroll base with the selection
 * cleared and the view at the end. A notification with the REFRESH message triggers the rebuild. A
 * right click offers to save the history to a text file through the room interface.
 */
#include "ChatWnd.h"

#include "CmnData.h"
#include "CmnString.h"
#include "MsgBox.h"
#include "NotifyEvent.h"
#include "RoomCtrlIF.h"
#include "SettingCtrl.h"
#include "SjisText.h"
#include "WbnGdi.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cstdio>

CChatWnd::CChatWnd(QWidget* parent, int x, int y, int width, int height, bool wide, CRoomCtrlIF* room)
    : CVScrollWnd(parent, x, y, width, height, LINE_HEIGHT), m_room(room), m_wide(wide) {}

CRoomCtrlIF* CChatWnd::Room() const {
    // Without a room passed in, every call goes to the shared room interface instance.
    return m_room != nullptr ? m_room : &CRoomCtrlIF::Instance();
}

int CChatWnd::GetCharsPerLine() const {
    // Counts 6-pixel characters after an 18-pixel allowance: a 300-wide window holds (300 - 18) /
    // 6 = 47.
    return (width() - 18) / 6;
}

QByteArray CChatWnd::GetDisplayLine(int i) const {
    return i >= 0 && i < m_display.size() ? m_display[i] : QByteArray();
}

QByteArray CChatWnd::FormatLine(const char* name, const char* text, bool wide) {
    // A nameless system line shows its text alone, with no brackets.
    if (name == nullptr || name[0] == '\0') return QByteArray(text != nullptr ? text : "");
    char buf[160];
    const int n =
        std::snprintf(buf, sizeof(buf), wide ? "<%-20s> %s" : "<%s> %s", name, text != nullptr ? text : "");
    // snprintf returns the untruncated length, so the count is capped at 159 bytes, which is what
    // the buffer actually holds; a 30-byte name with 150 bytes of text is cut there.
    return n > 0 ? QByteArray(buf, std::min(n, static_cast<int>(sizeof(buf)) - 1)) : QByteArray();
}

QList<QByteArray> CChatWnd::Wrap(const QByteArray& text, int width) {
    QList<QByteArray> lines;
    CCmnData out;
    const int count = CCmnString::SeparateWinStr(text.constData(), &out, width);
    for (int i = 0; i < count; ++i) {
        const char* p = reinterpret_cast<const char*>(out.Data(i * width));
        // Each piece is read as exactly width bytes from slot i of the output buffer.
        if (p != nullptr) lines << QByteArray(p, width);
    }
    return lines;
}

void CChatWnd::Refresh() {
    const int width = GetCharsPerLine();
    m_display.clear();
    for (const stChatLine& line : Room()->GetAllLines())
        m_display << Wrap(FormatLine(line.szName, line.szText, m_wide), width);
    // Selection is cleared because line indices change when the lines are rebuilt.
    SetSelected(-1);
    SetLineCount(static_cast<int>(m_display.size()));
    ScrollToEnd();
    update();
}

void CChatWnd::DrawLine(QPainter& painter, int line, const QRect& rect, bool) {
    painter.setFont(*CWbnGdi::Font(1));
    painter.setPen(CWbnGdi::Color(9));
    painter.drawText(rect.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     CSjisText::ToQString(m_display[line]));
}

void CChatWnd::OnSelect(int line) {
    // Clicking the selected line again clears the selection.
    SetSelected(line == GetSelected() ? -1 : line);
}

QColor CChatWnd::BackgroundColor() const {
    return CWbnGdi::Color(8);
}

QColor CChatWnd::SelectionColor() const {
    return CWbnGdi::Color(10);
}

void CChatWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        SaveWithDialog();
        return;
    }
    CVScrollWnd::mousePressEvent(event);
}

bool CChatWnd::event(QEvent* event) {
    if (event->type() == CNotifyEvent::EventType()) {
        if (static_cast<CNotifyEvent*>(event)->GetMessage() == REFRESH) Refresh();
        // Every notification is consumed, but only REFRESH does anything.
        return true;
    }
    return CVScrollWnd::event(event);
}

void CChatWnd::SaveWithDialog() {
    // Nobody can answer a file dialog in an unattended run.
    if (CMsgBox::IsUnattended()) return;
    QFileDialog dialog(this, QStringLiteral("【Tumvarチャット保存】　チャット保存ファイルを選択してください"),
                       CSettingCtrl::Instance().GetLogSaveDir());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Tumvarチャット保存ファイル(*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(QStringLiteral("WbnChat"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    // The saved file is opened with the desktop's handler only when saving succeeded; SaveToFile
    // reports failures itself.
    if (SaveToFile(path)) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool CChatWnd::SaveToFile(const QString& path) {
    QString error;
    if (Room()->SaveLines(path, &error)) return true;
    CMsgBox::Show(this, QStringLiteral("チャットの保存に失敗しました。\r\n%1\r\n%2").arg(path, error),
                  CMsgBox::Icon::Critical);
    return false;
}
