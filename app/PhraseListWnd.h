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
    // Shows the given phrases instead (an editor's working copy).
    void SetPhrases(const QStringList& phrases);
    const QStringList& GetPhrases() const { return m_phrases; }

signals:
    // A line was clicked; the selection has already been toggled.
    void LineClicked(int line);

protected:
    void DrawLine(QPainter& painter, int line, const QRect& rect, bool selected) override;
    void OnSelect(int line) override;

private:
    QStringList m_phrases;
};
