/*
 * Lists chat phrases one per line and reports clicks. Reload and SetPhrases both replace m_phrases
 * and then pass its size to SetLineCount, which keeps the line numbers that DrawLine indexes with
 * inside the list.
 */
#include "PhraseListWnd.h"

#include "SettingCtrl.h"
#include "WbnGdi.h"

#include <QPainter>

CPhraseListWnd::CPhraseListWnd(QWidget* parent, int x, int y, int width, int height)
    : CVScrollWnd(parent, x, y, width, height, 18) {
    Reload();
}

void CPhraseListWnd::Reload() {
    m_phrases.clear();
    const CSettingCtrl& settings = CSettingCtrl::Instance();
    for (int i = 0; i < CSettingCtrl::PHRASE_COUNT; ++i) {
        const QString phrase = settings.GetPhrase(i);
        if (!phrase.isEmpty()) m_phrases << phrase;
    }
    SetLineCount(static_cast<int>(m_phrases.size()));
}

void CPhraseListWnd::SetPhrases(const QStringList& phrases) {
    m_phrases = phrases;
    SetSelected(-1);
    SetLineCount(static_cast<int>(m_phrases.size()));
    update();
}

void CPhraseListWnd::DrawLine(QPainter& painter, int line, const QRect& rect, bool) {
    painter.setFont(*CWbnGdi::Font(0));
    painter.setPen(CWbnGdi::Color(9));
    painter.drawText(rect.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_phrases[line], Qt::ElideRight, rect.width() - 10));
    painter.setPen(CWbnGdi::Color(14));
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
}

void CPhraseListWnd::OnSelect(int line) {
    // Clicking the line that is already selected deselects it.
    SetSelected(line == GetSelected() ? -1 : line);
    emit LineClicked(line);
}
