/*
 * Hosts the phrase editor in a dialog and applies it in done(), which accepting, rejecting and
 * closing all pass through.
 */
#include "SettingPhraseDlg.h"

#include "SettingPhraseWnd.h"

CSettingPhraseDlg::CSettingPhraseDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("【定番メッセージ】"));
    setFixedSize(CSettingPhraseWnd::WIDTH, CSettingPhraseWnd::HEIGHT);
    m_editor = new CSettingPhraseWnd(this, 0, 0, true);
}

void CSettingPhraseDlg::done(int result) {
    m_editor->Apply();
    QDialog::done(result);
}
