/*
 * Ties a line edit, two picture buttons and a phrase list into one chat entry. Typed text is cut
 * to the Shift-JIS byte limit on every change. Send converts the text to Shift-JIS and hands it to
 * the room's SendChat. The buttons post notify events back to the box itself, which event() turns
 * into sending or toggling the list. Opening or closing the list switches the mouse mask and posts
 * the new state to the parent.
 */
#include "MessageBox.h"

#include "BmpButton.h"
#include "NotifyEvent.h"
#include "PhraseListWnd.h"
#include "RoomCtrlIF.h"
#include "SjisText.h"

#include <QLineEdit>
#include <QRegion>

#include <algorithm>

CMessageBox::CMessageBox(QWidget* parent, int x, int y, int width, int message, CRoomCtrlIF* room)
    : QWidget(parent), m_room(room), m_message(message) {
    setGeometry(x, y, width, HEIGHT);
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(TEXT_MAX);
    // The edit leaves 50 px on the right for the two 24 px-spaced buttons placed at width - 49 and
    // width - 25; the max keeps a very narrow box from getting a negative width.
    m_edit->setGeometry(0, LIST_HEIGHT, std::max(0, width - 50), EDIT_HEIGHT);
    connect(m_edit, &QLineEdit::returnPressed, this, &CMessageBox::Send);
    // The limit is the chat line's: 80 bytes of Shift-JIS, so a double-byte character counts
    // twice. Typing or pasting past it keeps what fits.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString cut = CutToLimit(text);
        // Only a shortened text is set back. setText fires textChanged again, but the second pass
        // already fits and changes nothing, so the handler does not loop.
        if (cut.size() != text.size()) m_edit->setText(cut);
    });

    m_send = new CBmpButton(this, BUTTON_MESSAGE, CMD_SEND, width - 49, LIST_HEIGHT);
    m_send->SetPicture(87);
    m_phrase = new CBmpButton(this, BUTTON_MESSAGE, CMD_PHRASES, width - 25, LIST_HEIGHT);
    m_phrase->SetPicture(88);

    m_list = new CPhraseListWnd(this, 0, 0, width, LIST_HEIGHT);
    // The list starts hidden and disabled. IsPhraseListOpen reads only its visibility, so this
    // makes the box start closed and lets UpdateMask below mask it to the edit strip.
    m_list->hide();
    m_list->setEnabled(false);
    connect(m_list, &CPhraseListWnd::LineClicked, this, &CMessageBox::ChoosePhrase);
    UpdateMask();
}

CRoomCtrlIF* CMessageBox::Room() const {
    // Without a room given at construction, the shared instance takes the chat.
    return m_room != nullptr ? m_room : &CRoomCtrlIF::Instance();
}

void CMessageBox::UpdateMask() {
    if (IsPhraseListOpen())
        clearMask();
    else
        setMask(QRegion(0, LIST_HEIGHT, width(), EDIT_HEIGHT));
}

void CMessageBox::Send() {
    const QByteArray text = CSjisText::FromQString(m_edit->text());
    // An empty text sends nothing, yet the edit is still cleared and the list closed.
    if (!text.isEmpty()) Room()->SendChat(text.constData());
    m_edit->clear();
    ClosePhraseList();
}

bool CMessageBox::IsPhraseListOpen() const {
    return !m_list->isHidden();
}

void CMessageBox::OpenPhraseList() {
    // The guard keeps a repeated open from reloading the list or posting a second (message, 1) to
    // the parent.
    if (IsPhraseListOpen()) return;
    m_list->Reload();
    m_list->setEnabled(true);
    m_list->show();
    m_list->raise();
    // This must follow show(), because UpdateMask decides by the list's visibility; called
    // earlier, the mask would still cut the list off.
    UpdateMask();
    m_list->setFocus();
    CNotifyEvent::Post(parentWidget(), m_message, 1, 0);
}

void CMessageBox::ClosePhraseList() {
    if (!IsPhraseListOpen()) return;
    m_list->hide();
    m_list->setEnabled(false);
    UpdateMask();
    m_edit->setFocus();
    CNotifyEvent::Post(parentWidget(), m_message, 0, 0);
}

void CMessageBox::TogglePhraseList() {
    if (IsPhraseListOpen())
        ClosePhraseList();
    else
        OpenPhraseList();
}

void CMessageBox::ChoosePhrase(int index) {
    const QStringList& phrases = m_list->GetPhrases();
    // An index outside the list is ignored, and the list stays open.
    if (index < 0 || index >= phrases.size()) return;
    // Appending can overflow, so the sum is cut. For example, 70 bytes of text plus a 20-byte
    // phrase keep only the phrase's first 10 bytes.
    m_edit->setText(CutToLimit(m_edit->text() + phrases[index]));
    ClosePhraseList();
}

QString CMessageBox::CutToLimit(const QString& text) {
    // The first 80 UTF-16 units are taken first, the most the edit itself holds. Characters are
    // then removed from the end until the Shift-JIS form is 80 bytes or less.
    QString cut = text.left(TEXT_MAX);
    while (!cut.isEmpty() && CSjisText::FromQString(cut).size() > TEXT_MAX)
        cut.chop(cut.size() > 1 && cut.back().isLowSurrogate() ? 2 : 1);
    return cut;
}

bool CMessageBox::event(QEvent* event) {
    if (event->type() == CNotifyEvent::EventType()) {
        const auto* notify = static_cast<CNotifyEvent*>(event);
        if (notify->GetMessage() == BUTTON_MESSAGE) {
            if (notify->GetWParam() == CMD_SEND) Send();
            if (notify->GetWParam() == CMD_PHRASES) TogglePhraseList();
        }
        // Every notify event is consumed here, even one with another message number, so none
        // reaches QWidget::event.
        return true;
    }
    return QWidget::event(event);
}

void CMessageBox::changeEvent(QEvent* event) {
    // A disabled entry cannot keep its list open.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) ClosePhraseList();
    QWidget::changeEvent(event);
}
