#include "AboutDlg.h"

#include "AppMessages.h"
#include "BmpButton.h"
#include "NotifyEvent.h"
#include "WbnGdi.h"
#include "WbnRes.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr int kOkPicture = 49;
constexpr int kBandHeight = 64;
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Tumvarについて"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(WIDTH, HEIGHT);
    // With no target set, the button posts to its parent, this dialog, and event() below accepts
    // on any notification, so the message and id chosen here do not change the outcome.
    auto* ok = new CBmpButton(this, WbnMsg::PAGE_COMMAND, 1, 0, 0);
    ok->SetPicture(kOkPicture);
    // Centred horizontally and 14 pixels above the bottom edge; the button's size is known here
    // only because SetPicture has just set it from the picture.
    ok->move((WIDTH - ok->width()) / 2, HEIGHT - ok->height() - 14);
    ok->setFocus();
}

QString CAboutDlg::VersionText() {
    return QStringLiteral("バージョン %1").arg(QStringLiteral(WBN3_VERSION));
}

void CAboutDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), CWbnGdi::Color(15));
    QLinearGradient band(0, 0, 0, kBandHeight);
    band.setColorAt(0.0, CWbnGdi::Color(2).lighter(160));
    band.setColorAt(1.0, CWbnGdi::Color(2));
    painter.fillRect(QRect(0, 0, WIDTH, kBandHeight), band);
    painter.fillRect(QRect(0, kBandHeight, WIDTH, 3), CWbnGdi::Color(3));

    painter.setPen(CWbnGdi::Color(8));
    QFont title = CWbnGdi::Gothic(28, true);
    painter.setFont(title);
    painter.drawText(QRect(24, 0, WIDTH - 48, kBandHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Tumvar"));
    painter.setFont(*CWbnGdi::Font(0));
    painter.drawText(QRect(24, 0, WIDTH - 48, kBandHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("四人打ちリーチ麻雀"));

    painter.setPen(CWbnGdi::Color(9));
    int y = kBandHeight + 18;
    // Each call draws one 18-pixel-high row at the running y and then advances y by 22, leaving 4
    // pixels between rows; with the band 64 high, the first row starts at 82 and the next at 104.
    const auto line = [&](const QString& text, int font) {
        painter.setFont(*CWbnGdi::Font(font));
        painter.drawText(QRect(24, y, WIDTH - 48, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += 22;
    };
    line(VersionText(), 2);
    line(QStringLiteral("Copyright (C) Ombrix"), 0);
    painter.setPen(CWbnGdi::Color(7));
    line(QStringLiteral("Qt %1 で動作しています").arg(QString::fromLatin1(qVersion())), 1);
}

bool CAboutDlg::event(QEvent* event) {
    if (event->type() == CNotifyEvent::EventType()) {
        accept();
        return true;
    }
    return QDialog::event(event);
}
