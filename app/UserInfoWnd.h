#pragma once

#include <QWidget>

#include <array>

// The player card (160 x 265): name, face, badges, class, rating, money, points and comment
// of one member's details record. An empty card shows only the blank face.
class CUserInfoWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int WIDTH = 160;
    static constexpr int HEIGHT = 265;
    static constexpr int DETAIL_SIZE = 360;

    CUserInfoWnd(QWidget* parent, int x, int y, bool withBackground = true);

    // The details record in host byte order; none empties the card.
    void SetDetail(const unsigned char* detail);
    bool IsEmpty() const { return m_empty; }
    // The name shown on the card.
    QString GetName() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int Read16(int offset) const;
    int Read32(int offset) const;

    bool m_withBackground;
    bool m_empty = true;
    std::array<unsigned char, DETAIL_SIZE> m_detail{};
};
