/*
 * Gets one chat phrase either from a modal line-edit dialog or from a presenter function kept in a
 * function-local static. Ask uses the presenter when one is set and the dialog otherwise. Both
 * paths cut the answer to TEXT_MAX characters and then trim it.
 */
#include "PhraseSetDlg.h"

#include "MsgBox.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

CPhraseSetDlg::Presenter& CurrentPresenter() {
    static CPhraseSetDlg::Presenter presenter;
    return presenter;
}

}  // namespace

CPhraseSetDlg::CPhraseSetDlg(QWidget* parent, const QString& text) : QDialog(parent) {
    setWindowTitle(QStringLiteral("メッセージを入力してください"));
    auto* layout = new QVBoxLayout(this);
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(TEXT_MAX);
    m_edit->setText(text);
    m_edit->setMinimumWidth(360);
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString CPhraseSetDlg::GetText() const {
    return m_edit->text().left(TEXT_MAX).trimmed();
}

bool CPhraseSetDlg::Ask(QWidget* parent, QString* text) {
    if (text == nullptr) return false;
    if (CurrentPresenter()) {
        // Works on a copy, so a presenter that cancels leaves *text unchanged.
        QString answer = *text;
        if (!CurrentPresenter()(answer)) return false;
        *text = answer.left(TEXT_MAX).trimmed();
        return true;
    }
    // Checked only on the dialog path, so a presenter still answers in an unattended run.
    if (CMsgBox::IsUnattended()) return false;
    CPhraseSetDlg dialog(parent, *text);
    if (dialog.exec() != QDialog::Accepted) return false;
    *text = dialog.GetText();
    return true;
}

CPhraseSetDlg::Presenter CPhraseSetDlg::SetPresenter(Presenter presenter) {
    // The old presenter is moved out before the new one goes in, so the caller can pass it back
    // later to restore it.
    Presenter previous = std::move(CurrentPresenter());
    CurrentPresenter() = std::move(presenter);
    return previous;
}
