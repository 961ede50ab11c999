#pragma once

#include <QDialog>

class CSettingPhraseWnd;

// The phrase editor as a dialog of its own (the small layout has no room for it on the
// settings page). Closing it, by any way, applies the phrases to the settings.
class CSettingPhraseDlg : public QDialog {
    Q_OBJECT

public:
    explicit CSettingPhraseDlg(QWidget* parent);

    CSettingPhraseWnd* GetEditor() const { return m_editor; }
    void done(int result) override;

private:
    CSettingPhraseWnd* m_editor;
};
