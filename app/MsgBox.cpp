#include "MsgBox.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

CMsgBox::Presenter& CustomPresenter() {
    static CMsgBox::Presenter presenter;
    return presenter;
}

bool g_unattended = false;

bool PlatformUnattended() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
}

QMessageBox::Icon ToQt(CMsgBox::Icon icon) {
    switch (icon) {
        case CMsgBox::Icon::Information:
            return QMessageBox::Information;
        case CMsgBox::Icon::Warning:
            return QMessageBox::Warning;
        case CMsgBox::Icon::Critical:
            return QMessageBox::Critical;
        case CMsgBox::Icon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QString CMsgBox::DefaultCaption() {
    return QStringLiteral("Tumvar");
}

CMsgBox::Presenter CMsgBox::SetPresenter(Presenter presenter) {
    Presenter previous = std::move(CustomPresenter());
    CustomPresenter() = std::move(presenter);
    return previous;
}

void CMsgBox::SetUnattended(bool unattended) {
    g_unattended = unattended;
}

bool CMsgBox::IsUnattended() {
    return g_unattended || PlatformUnattended();
}

void CMsgBox::Show(QWidget* parent, const QString& text, Icon icon, const QString& caption) {
    Present(parent, {caption, text, icon, Buttons::Ok, true});
}

bool CMsgBox::AskYesNo(QWidget* parent, const QString& text, Icon icon, bool defaultYes,
                       const QString& caption) {
    return Present(parent, {caption, text, icon, Buttons::YesNo, defaultYes});
}

bool CMsgBox::AskOkCancel(QWidget* parent, const QString& text, Icon icon, const QString& caption) {
    return Present(parent, {caption, text, icon, Buttons::OkCancel, true});
}

bool CMsgBox::Present(QWidget* parent, const SRequest& request) {
    SRequest shown = request;
    shown.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (CustomPresenter()) return CustomPresenter()(parent, shown);
    if (IsUnattended()) {
        std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(shown.caption), qUtf8Printable(shown.text));
        return shown.defaultAccept;
    }
    QMessageBox box(ToQt(shown.icon), shown.caption, shown.text, QMessageBox::NoButton, parent);
    QMessageBox::StandardButton accept = QMessageBox::Ok;
    QMessageBox::StandardButton reject = QMessageBox::NoButton;
    switch (shown.buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            accept = QMessageBox::Yes;
            reject = QMessageBox::No;
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            reject = QMessageBox::Cancel;
            break;
    }
    box.setDefaultButton(shown.defaultAccept || reject == QMessageBox::NoButton ? accept : reject);
    return box.exec() == accept;
}
