#pragma once

#include "VScrollWnd.h"

#include <QStringList>

// The fixed chat phrases of the settings, one per line, in a scrolling list.
class CPhraseListWnd : public CVScrollWnd {
    Q_OBJECT

public:
    CPhraseListWnd(QWidget* parent, int x, int y, int width, int height);

    // Reads the non-empty phrases from the settings.
    void Reload();
    const QStringList& GetPhrases() const { return m_phrases; }

protected:
    void DrawLine(QPainter& painter, int line, const QRect& rect, bool selected) override;
    void OnSelect(int line) override;

private:
    QStringList m_phrases;
};
