#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

// A tab strip: a row of items of equal width, each a text and a 32-bit value. Clicking an item
// selects it and posts (message, id, value) to the parent. The selected item is drawn in the
// first colour, the others in the second; the text is bold gothic, 12 px less than the strip.
class CTabButton : public QWidget {
    Q_OBJECT

public:
    struct SItem {
        QString text;
        qint32 value;
    };

    CTabButton(QWidget* parent, int message, int id, int x, int y, int width, int height, int itemWidth);

    void SetColors(const QColor& selected, const QColor& other);
    void AddItem(const QString& text, qint32 value);
    void Clear();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const SItem* GetItem(int index) const;
    int GetSelected() const { return m_selected; }
    // Selects an item without notifying; -1 for none.
    void SetSelected(int index);
    // The item under an x position inside the strip, or -1.
    int ItemAt(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_message;
    int m_id;
    int m_itemWidth;
    int m_selected = -1;
    QColor m_selectedColor;
    QColor m_otherColor;
    std::vector<SItem> m_items;
};
