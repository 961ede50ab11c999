#pragma once

#include "WndArea.h"

#include <QStringList>

class CBmpButton;
class CPhraseListWnd;

// The phrase editor: the non-empty fixed chat phrases in a list with add, edit and delete
// buttons. It works on its own copy; Apply writes the copy into the 27 phrases of the
// settings. In its dialog form everything sits 26 px higher (the dialog has a title bar of
// its own instead of the picture's).
class CSettingPhraseWnd : public CWndArea {
    Q_OBJECT

public:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 549;
    static constexpr int DIALOG_SHIFT = 26;
    static constexpr int BUTTON_MESSAGE = 1103;
    enum { CMD_ADD = 1, CMD_EDIT = 2, CMD_DELETE = 3 };

    CSettingPhraseWnd(QWidget* parent, int x, int y, bool dialogForm);

    // Reads the phrases from the settings, dropping any edits not applied.
    void Load();
    // Writes list entry i into phrase i for i = 0..26; phrases without an entry become empty.
    void Apply();

    // The button actions: ask with the phrase dialog, then change the list.
    void Add();
    void Edit();
    void Delete();
    // The list changes themselves; an empty text changes nothing. Each clears the selection.
    bool AddPhrase(const QString& text);
    bool ReplaceSelected(const QString& text);
    bool DeleteSelected();

    QStringList GetPhrases() const;
    CPhraseListWnd* GetList() const { return m_list; }
    CBmpButton* GetAddButton() const { return m_add; }
    CBmpButton* GetEditButton() const { return m_edit; }
    CBmpButton* GetDeleteButton() const { return m_delete; }

protected:
    bool event(QEvent* event) override;

private:
    void SetPhrases(const QStringList& phrases);
    void UpdateButtons();

    CPhraseListWnd* m_list;
    CBmpButton* m_add;
    CBmpButton* m_edit;
    CBmpButton* m_delete;
};
