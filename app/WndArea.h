#pragma once

#include <QWidget>

// A panel area on a page: a rectangle with its own child windows and background picture. It
// moves, shows and enables as a whole; its children follow. Transparent parts of its picture
// let the page show through.
class CWndArea : public QWidget {
    Q_OBJECT

public:
    CWndArea(QWidget* page, int x, int y, int width, int height);

    // The background picture drawn at (x, y) inside the area; -1 for none.
    void SetBackground(int picture, int x = 0, int y = 0, int mode = 1);
    int GetBackground() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Paints the area; the default draws its background picture.
    virtual void Draw(QPainter& painter);

private:
    int m_picture = -1;
    int m_pictureX = 0;
    int m_pictureY = 0;
    int m_mode = 1;
};
