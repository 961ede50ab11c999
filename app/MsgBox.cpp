/*
 * Shows modal message boxes through a single path, Present. Present turns "\r\n" into "\n" and
 * then hands the request to one of three places: an installed presenter, standard error when
 * nobody can answer, or a real QMessageBox made by Build. Build maps the icon and button set to
 * Qt's, preselects a button and widens the label for short lines. The presenter and the unattended
 * flag are process-wide state.
 */
#include "MsgBox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>

namespace {

// A function-local static is built on first use, so SetPresenter and Present share one presenter
// whatever the call order.
CMsgBox::Presenter& CustomPresenter() {
    static CMsgBox::Presenter presenter;
    return presenter;
}

bool g_unattended = false;

// The widest line of a message kept whole, in pixels.
constexpr int kWholeLineWidth = 640;

// These Qt platforms have no visible display, so no box could be answered.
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
    // Reached only for a value outside the four enumerators.
    return QMessageBox::NoIcon;
}

}  // namespace

QString CMsgBox::DefaultCaption() {
    return QStringLiteral("Tumvar");
}

CMsgBox::Presenter CMsgBox::SetPresenter(Presenter presenter) {
    // The old presenter is moved out before the new one goes in, so a caller such as a test can
    // put it back later.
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
    // An empty presenter converts to false, and the request falls through to the built-in
    // handling.
    if (CustomPresenter()) return CustomPresenter()(parent, shown);
    if (IsUnattended()) {
        std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(shown.caption), qUtf8Printable(shown.text));
        // The default is the answer: true for Show and AskOkCancel, and defaultYes for AskYesNo.
        return shown.defaultAccept;
    }
    int accept = 0;
    const std::unique_ptr<QMessageBox> box = Build(parent, shown, &accept);
    // exec returns the StandardButton that was clicked, and only the accepting button counts as
    // true. The unique_ptr deletes the box when Present returns.
    return box->exec() == accept;
}

std::unique_ptr<QMessageBox> CMsgBox::Build(QWidget* parent, const SRequest& request, int* accept) {
    auto box = std::make_unique<QMessageBox>(ToQt(request.icon), request.caption, request.text,
                                             QMessageBox::NoButton, parent);
    // The accepting button is Yes only for YesNo; no stays NoButton for the OK-only box.
    QMessageBox::StandardButton yes = QMessageBox::Ok;
    QMessageBox::StandardButton no = QMessageBox::NoButton;
    switch (request.buttons) {
        case Buttons::Ok:
            box->setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::YesNo:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            yes = QMessageBox::Yes;
            no = QMessageBox::No;
            break;
        case Buttons::OkCancel:
            box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            no = QMessageBox::Cancel;
            break;
    }
    // Without a refusing button, OK is preselected whatever defaultAccept says, so Show always has
    // OK ready for Enter.
    box->setDefaultButton(request.defaultAccept || no == QMessageBox::NoButton ? yes : no);
    // Qt wraps a text wider than half the screen (at most 500 px) at any character, inside a
    // Japanese word too ("バイト" / "目"); the lines the text breaks itself stay whole up to a
    // width that still fits the program's window.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        const QFontMetrics metrics(label->font());
        int widest = 0;
        for (const QString& line : request.text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // For example, a widest line of 600 px gives a minimum width of 601. A 700 px line is left
        // to Qt's wrapping.
        if (widest <= kWholeLineWidth) label->setMinimumWidth(widest + 1);
    }
    // accept is optional and filled only when a pointer is given.
    if (accept) *accept = yes;
    return box;
}
