/*
 * Edits a copy of the settings' phrases held in the phrase list. Each change reads the list's
 * phrases, changes the copy and writes it back through SetPhrases, which also refreshes the
 * buttons. The bitmap buttons post notifications to this window, and event() routes them to Add,
 * Edit or Delete. Nothing reaches the settings until Apply.
 */
#include "SettingPhraseWnd.h"

#include "BmpButton.h"
#include "NotifyEvent.h"
#include "PhraseListWnd.h"
#include "PhraseSetDlg.h"
#include "SettingCtrl.h"

CSettingPhraseWnd::CSettingPhraseWnd(QWidget* parent, int x, int y, bool dialogForm)
    : CWndArea(parent, x, y, WIDTH, HEIGHT) {
    // In dialog form the list starts at y 4 and the buttons at y 497, instead of 30 and 523.
    const int shift = dialogForm ? DIALOG_SHIFT : 0;
    SetBackground(21, 0, -shift);
    m_list = new CPhraseListWnd(this, 5, 30 - shift, 310, 486);
    // A click on a line refreshes the buttons, because only a selected line enables Edit and
    // Delete.
    connect(m_list, &CPhraseListWnd::LineClicked, this, [this](int) { UpdateButtons(); });
    auto makeButton = [this, shift](int id, int picture, int x) {
        auto* button = new CBmpButton(this, BUTTON_MESSAGE, id, x, 523 - shift);
        button->SetPicture(picture);
        return button;
    };
    m_add = makeButton(CMD_ADD, 62, 18);
    m_edit = makeButton(CMD_EDIT, 64, 118);
    m_delete = makeButton(CMD_DELETE, 63, 220);
    Load();
}

QStringList CSettingPhraseWnd::GetPhrases() const {
    return m_list->GetPhrases();
}

void CSettingPhraseWnd::SetPhrases(const QStringList& phrases) {
    m_list->SetPhrases(phrases);
    UpdateButtons();
}

void CSettingPhraseWnd::Load() {
    m_list->Reload();
    // The selection is cleared before UpdateButtons, which enables Edit and Delete only for a
    // selected line.
    m_list->SetSelected(-1);
    UpdateButtons();
}

void CSettingPhraseWnd::Apply() {
    CSettingCtrl& settings = CSettingCtrl::Instance();
    const QStringList phrases = GetPhrases();
    for (int i = 0; i < CSettingCtrl::PHRASE_COUNT; ++i)
        settings.SetPhrase(i, i < phrases.size() ? phrases[i] : QString());
}

void CSettingPhraseWnd::UpdateButtons() {
    const bool selected = m_list->GetSelected() >= 0;
    // Add stays enabled until the list holds 27 phrases.
    m_add->setEnabled(m_list->GetPhrases().size() < CSettingCtrl::PHRASE_COUNT);
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
}

bool CSettingPhraseWnd::AddPhrase(const QString& text) {
    QStringList phrases = GetPhrases();
    if (text.isEmpty() || phrases.size() >= CSettingCtrl::PHRASE_COUNT) return false;
    // A text longer than the phrase dialog's limit is cut to that limit.
    phrases << text.left(CPhraseSetDlg::TEXT_MAX);
    SetPhrases(phrases);
    return true;
}

bool CSettingPhraseWnd::ReplaceSelected(const QString& text) {
    QStringList phrases = GetPhrases();
    const int line = m_list->GetSelected();
    if (text.isEmpty() || line < 0 || line >= phrases.size()) return false;
    phrases[line] = text.left(CPhraseSetDlg::TEXT_MAX);
    SetPhrases(phrases);
    return true;
}

bool CSettingPhraseWnd::DeleteSelected() {
    QStringList phrases = GetPhrases();
    const int line = m_list->GetSelected();
    if (line < 0 || line >= phrases.size()) return false;
    phrases.removeAt(line);
    SetPhrases(phrases);
    return true;
}

void CSettingPhraseWnd::Add() {
    // At 27 phrases a call does nothing, whether it comes from the button or directly.
    if (!m_add->isEnabled()) return;
    QString text;
    if (CPhraseSetDlg::Ask(this, &text)) AddPhrase(text);
}

void CSettingPhraseWnd::Edit() {
    const int line = m_list->GetSelected();
    if (line < 0 || line >= GetPhrases().size()) return;
    // The dialog opens with the selected phrase as its text.
    QString text = GetPhrases()[line];
    if (CPhraseSetDlg::Ask(this, &text)) ReplaceSelected(text);
}

void CSettingPhraseWnd::Delete() {
    DeleteSelected();
}

bool CSettingPhraseWnd::event(QEvent* event) {
    if (event->type() == CNotifyEvent::EventType()) {
        const auto* notify = static_cast<CNotifyEvent*>(event);
        if (notify->GetMessage() == BUTTON_MESSAGE) {
            if (notify->GetWParam() == CMD_ADD) Add();
            if (notify->GetWParam() == CMD_EDIT) Edit();
            if (notify->GetWParam() == CMD_DELETE) Delete();
        }
        // Every notification is consumed here, even one carrying another message.
        return true;
    }
    return CWndArea::event(event);
}
