#pragma once

#include <QWidget>

class CBmpButton;
class CPhraseListWnd;
class CRoomCtrlIF;
class QLineEdit;

// The chat entry: an edit line of at most 80 characters at the bottom with a send button and
// a phrase-list button right of it, and above it the list of fixed phrases, hidden until
// opened. The box is 168 px high; while the list is closed only the edit line's strip takes
// the mouse, so whatever lies under the list's place stays usable.
//
// Its buttons post (1124, 2) to send and (1124, 3) to open or close the list to the box
// itself; the Enter key sends too. The parent hears (message, 1) when the list opens and
// (message, 0) when it closes.
class CMessageBox : public QWidget {
    Q_OBJECT

public:
    static constexpr int HEIGHT = 168;
    static constexpr int EDIT_HEIGHT = 22;
    static constexpr int LIST_HEIGHT = 146;
    static constexpr int TEXT_MAX = 80;
    static constexpr int BUTTON_MESSAGE = 1124;
    enum { CMD_SEND = 2, CMD_PHRASES = 3 };

    // (x, y) is the top of the box; the edit line lies at y + 146.
    CMessageBox(QWidget* parent, int x, int y, int width, int message, CRoomCtrlIF* room = nullptr);

    // Sends the edit line's text (nothing for an empty text), clears it and closes the list.
    void Send();
    void OpenPhraseList();
    void ClosePhraseList();
    void TogglePhraseList();
    bool IsPhraseListOpen() const;
    // Appends phrase i of the list to the edit text (cut to 80 characters) and closes the list.
    void ChoosePhrase(int index);
    // The longest start of text that fits the 80 bytes of a chat line in Shift-JIS.
    static QString CutToLimit(const QString& text);

    QLineEdit* GetEdit() const { return m_edit; }
    CPhraseListWnd* GetPhraseList() const { return m_list; }
    CBmpButton* GetSendButton() const { return m_send; }
    CBmpButton* GetPhraseButton() const { return m_phrase; }

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateMask();
    CRoomCtrlIF* Room() const;

    CRoomCtrlIF* m_room;
    int m_message;
    QLineEdit* m_edit;
    CBmpButton* m_send;
    CBmpButton* m_phrase;
    CPhraseListWnd* m_list;
};
