/*
 * Fills and draws one name plate. Update copies name, class, voice, score and wind from the game.
 * OnCode starts a timed announcement when the plate's seat makes a call and returns the matching
 * sound. Announce drops that picture kAnnounceMs later. Draw paints the plate rotated about its
 * centre, using the boxes Texts lays out.
 */
#include "TakuMember.h"

#include <QPainter>

#include "MahjongClient.h"
#include "SjisText.h"
#include "WbnGdi.h"

namespace {

const char* const kWinds[] = {"東家", "南家", "西家", "北家"};

}  // namespace

void CTakuMember::Update(const CMahjongClient* game, bool started) {
    // Every field is cleared first, so a null game or a missing member record leaves an empty
    // plate with score 0.
    m_name.clear();
    m_class.clear();
    m_wind.clear();
    m_score = 0;
    m_voice = 0;
    if (game == nullptr) return;
    // GetMemberInfo is called on a non-const game, hence the cast.
    auto* client = const_cast<CMahjongClient*>(game);
    const int seki = game->GetSeki(m_pos);
    // A positive entry number in the hand's record is used instead of the seat number to look up
    // the member.
    const int entry = game->GetKyokuInf().entry[seki - 1];
    if (const stWBNSVC_TAKUMEMBER_DETAIL* detail = client->GetMemberInfo(entry > 0 ? entry : seki)) {
        m_name = CSjisText::ToQString(detail->handleName, sizeof detail->handleName);
        m_class = CSjisText::ToQString(detail->rankName, sizeof detail->rankName);
        // A voice above kVoiceMax is stored as 0.
        m_voice = detail->voice <= kVoiceMax ? detail->voice : 0;
    }
    if (const CPlayerCtrl* player = game->GetPlayerCtrl(m_pos)) {
        m_score = player->GetPoint();
        const int kaze = player->GetKaze();
        if (started && kaze >= 1 && kaze <= 4) m_wind = QString::fromUtf8(kWinds[kaze - 1]);
    }
}

// Codes 11 and 12 share a picture, and AnnounceSound pairs them the same way; any code not listed
// gives 0.
int CTakuMember::AnnouncePicture(int code) {
    switch (code) {
        case 8:
            return 231;
        case 9:
            return 232;
        case 10:
            return 233;
        case 11:
        case 12:
            return 234;
        case 13:
            return 235;
        case 14:
            return 236;
        default:
            return 0;
    }
}

int CTakuMember::AnnounceSound(int code) {
    switch (code) {
        case 8:
            return 5;
        case 9:
            return 6;
        case 10:
            return 7;
        case 11:
        case 12:
            return 8;
        case 13:
            return 9;
        case 14:
            return 10;
        default:
            return 0;
    }
}

int CTakuMember::OnCode(const CMahjongClient* game, int code, uint32_t now) {
    if (game == nullptr) return 0;
    int shown = 0;
    // For these codes the picture follows the seat's own command, not the code. A pon command
    // shows code 8's picture even when code 9 arrived. A seat with no chi, pon or agari command
    // shows nothing.
    if (code == 8 || code == 9 || code == 13) {
        // A call or a ron may come from any seat: the seat's own command record says whether
        // it was this one and which call it made.
        const SCmdInf* cmd = game->CmdInf(m_pos);
        if (cmd == nullptr) return 0;
        if (cmd->cmd == CMD_CHIE)
            shown = 9;
        else if (cmd->cmd == CMD_PON)
            shown = 8;
        else if (cmd->cmd == CMD_AGARI)
            shown = 13;
    } else if (code == 10 || code == 11 || code == 12 || code == 14) {
        // The other codes are shown by the seat of the last action, or else by the seat in turn.
        if (game->GetLastAction().seat == game->GetSeki(m_pos) || game->IsTumoBan(m_pos)) shown = code;
    }
    if (shown == 0) return 0;
    m_announce = AnnouncePicture(shown);
    m_announceTick = now;
    return AnnounceSound(shown);
}

int CTakuMember::Announce(uint32_t now) const {
    // Unsigned subtraction keeps the expiry right across a wrap of the tick; from 350 ms on, the
    // picture is gone.
    if (m_announce == 0 || now - m_announceTick >= kAnnounceMs) return 0;
    return m_announce;
}

std::vector<CTakuMember::SText> CTakuMember::Texts(QSize size) const {
    const int width = size.width();
    const int height = size.height();
    // The plate height, less 4 px of margin, is split into three text lines. A 52 px plate gives
    // 16 px lines, with fonts of 13, 14 bold and 12 px for name, score and class.
    const int line = (height - 4) / 3;
    const int left = -width / 2 + 3;
    const int top = -height / 2 + 2;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    std::vector<SText> out;
    // A long name or class is set smaller, then loses its middle to an ellipsis; it is never
    // clipped mid-letter at the plate's edge.
    auto add = [&](QRect rect, int textFlags, QFont font, const QString& text) {
        const QString fitted = CWbnGdi::FitText(font, text, rect.width(), 9);
        out.push_back({rect, textFlags, font, fitted});
    };
    add(QRect(left, top, width - 6, line), flags, CWbnGdi::Gothic(line - 3), m_name);
    add(QRect(left, top + line, 30, line), flags, CWbnGdi::Gothic(line - 3), m_wind);
    // The score takes the rest of the second line right of the 30 px wind box and is aligned
    // right.
    add(QRect(left + 33, top + line, width - 40, line), Qt::AlignRight | Qt::AlignVCenter,
        CWbnGdi::Gothic(line - 2, true), QString::asprintf("%d", m_score));
    add(QRect(left, top + 2 * line, width - 6, line), flags, CWbnGdi::Gothic(line - 4), m_class);
    return out;
}

void CTakuMember::Draw(QPainter& dc, QPoint centre, QSize size, const CMahjongClient* game,
                       uint32_t now) const {
    QColor back = CWbnGdi::Color(9);
    QColor text = CWbnGdi::Color(8);
    if (game != nullptr) {
        const int seki = game->GetSeki(m_pos);
        const SLastAction& last = game->GetLastAction();
        // A seat with a positive wait flag blinks between two yellows every 500 ms. Otherwise the
        // seat of the last action gets a colour chosen by whether that action was a draw.
        if (game->GetWaitFlag(seki) > 0) {
            back = (now / 500) % 2 == 0 ? QColor(224, 224, 0) : QColor(208, 208, 0);
            text = CWbnGdi::Color(4);
        } else if (last.seat == seki) {
            back = CWbnGdi::Color(last.kind == LAST_TUMO ? 4 : 12);
        }
    }
    dc.save();
    dc.translate(centre);
    // Translating first makes the rotation turn the plate about its own centre, by 90 degrees per
    // position.
    dc.rotate(-90.0 * m_pos);
    const QRect box(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    dc.setPen(CWbnGdi::Color(8));
    dc.setBrush(back);
    dc.drawRect(box.adjusted(0, 0, -1, -1));
    dc.setPen(text);
    for (const SText& t : Texts(size)) {
        dc.setFont(t.font);
        dc.drawText(t.rect, t.flags, t.text);
    }
    dc.restore();
}
