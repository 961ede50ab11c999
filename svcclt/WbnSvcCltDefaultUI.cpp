/*
 * Qt implementation of IWbnSvcCltUI. It shows messages and notices in message boxes, asks for the
 * handle name in an input dialog and opens links with the desktop's handler. The progress window
 * is a label owned by m_progress, so showing a new one or hiding it deletes the previous one.
 */
#include "WbnSvcCltDefaultUI.h"

#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>

CWbnSvcCltDefaultUI::CWbnSvcCltDefaultUI() = default;
CWbnSvcCltDefaultUI::~CWbnSvcCltDefaultUI() = default;

void CWbnSvcCltDefaultUI::ShowMessage(QWidget* wnd, const std::string& text) {
    QMessageBox::warning(wnd, QStringLiteral("Tumvar"), QString::fromStdString(text));
}

void CWbnSvcCltDefaultUI::ShowProgress(QWidget* wnd, const std::string& text) {
    // The Qt::Dialog flag makes the label its own top-level window, parented to wnd. Empty text
    // falls back to the default wording.
    auto* label =
        new QLabel(text.empty() ? QStringLiteral("サーバと通信しています") : QString::fromStdString(text),
                   wnd, Qt::Dialog | Qt::WindowStaysOnTopHint);
    label->setWindowTitle(QStringLiteral("サーバ通信"));
    label->setAlignment(Qt::AlignCenter);
    label->resize(320, 120);
    label->show();
    // Resetting deletes any earlier progress window, so at most one is shown.
    m_progress.reset(label);
    // Drawn before the caller blocks.
    QApplication::processEvents();
}

void CWbnSvcCltDefaultUI::HideProgress() {
    // Deleting the label closes its window.
    m_progress.reset();
}

bool CWbnSvcCltDefaultUI::ShowNotice(QWidget* wnd, const std::string& text, const std::string& title,
                                     const std::string& question, bool showOk) {
    const QString caption =
        title.empty() ? QStringLiteral("Tumvarからのお知らせ") : QString::fromStdString(title);
    QString body = QString::fromStdString(text);
    if (!question.empty()) body += QStringLiteral("\n\n") + QString::fromStdString(question);
    // Without showOk, only an information box is shown and the answer is always false. Otherwise a
    // Yes/No box returns true only for Yes.
    if (!showOk) {
        QMessageBox::information(wnd, caption, body);
        return false;
    }
    return QMessageBox::question(wnd, caption, body) == QMessageBox::Yes;
}

bool CWbnSvcCltDefaultUI::AskHandle(QWidget* wnd, std::string* name) {
    // Cancelling returns false, and an empty entry asks again. An accepted name is cut to 20
    // QString characters before conversion.
    for (;;) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(wnd, QStringLiteral("ハンドル名を入力して下さい"),
                                  QStringLiteral("【ハンドル名】"), QLineEdit::Normal, {}, &ok);
        if (!ok) return false;
        if (!text.isEmpty()) {
            *name = text.left(20).toStdString();
            return true;
        }
    }
}

void CWbnSvcCltDefaultUI::OpenUrl(const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}
