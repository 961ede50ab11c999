#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

class CMahjongClient;
class QPainter;

// One name plate of the table, for one position seen from the user (0 bottom, 1 right,
// 2 opposite, 3 left): name, seat wind, score and class, drawn turned towards its player, plus
// the short announcement picture (pon, chi, kan, riichi, ron, tsumo) of the last call.
class CTakuMember {
public:
    static constexpr uint32_t kAnnounceMs = 350;
    // Voices 1-6 speak the calls each in their own way; anything else is the machine voice.
    static constexpr int kVoiceMax = 6;

    void SetPosition(int pos) { m_pos = pos; }
    int GetPosition() const { return m_pos; }
    // Reads name, seat wind, score and class of the plate's seat from the game; a null game
    // or a game not started yet leaves the wind label empty.
    void Update(const CMahjongClient* game, bool started);
    // Reacts to a notification code: shows the announcement of the seat's call and answers
    // the sound that goes with it (0 for none).
    int OnCode(const CMahjongClient* game, int code, uint32_t now);
    void DropAnnounce() { m_announce = 0; }
    // The announcement picture shown at tick now (0 when none or expired).
    int Announce(uint32_t now) const;

    const QString& GetName() const { return m_name; }
    const QString& GetWindText() const { return m_wind; }
    int GetScore() const { return m_score; }
    // The voice of the member's calls (0-6) from his details; 0 when unknown.
    int GetVoice() const { return m_voice; }
    const QString& GetClassText() const { return m_class; }

    // One text of the plate as drawn, in the plate's own frame (centred on 0, 0, before it is
    // turned): box, alignment, font and the text fitted into the box.
    struct SText {
        QRect rect;
        int flags;
        QFont font;
        QString text;
    };
    // The texts of a plate of a size: name, seat wind, score and class, each fitted to its box.
    std::vector<SText> Texts(QSize size) const;

    // Draws the plate (size as seen by its own player) centred on centre, turned by 90
    // degrees per position.
    void Draw(QPainter& dc, QPoint centre, QSize size, const CMahjongClient* game, uint32_t now) const;

    // The announcement picture and the sound of a notification code (0 for none).
    static int AnnouncePicture(int code);
    static int AnnounceSound(int code);

private:
    int m_pos = 0;
    QString m_name;
    QString m_wind;
    QString m_class;
    int m_score = 0;
    int m_voice = 0;
    int m_announce = 0;
    uint32_t m_announceTick = 0;
};
