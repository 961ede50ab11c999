// The program's message boxes as the real presenter builds them.
#include "MsgBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Qt wraps a wide text at any character, which cut "バイト目" in two; the lines the text breaks
// itself stay whole, and so do the buttons the request asks for.
TEST(MsgBox, BoxKeepsItsLinesWhole) {
    const QString line =
        QStringLiteral("ALN20240101-001.wlg：ファイルが壊れています（46086バイト目で途切れています）");
    const CMsgBox::SRequest request{QStringLiteral("Tumvar"),
                                    QStringLiteral("現在サポートされていない形式です\n") + line,
                                    CMsgBox::Icon::Warning, CMsgBox::Buttons::OkCancel, false};
    int accept = 0;
    const auto box = CMsgBox::Build(nullptr, request, &accept);
    EXPECT_EQ(accept, QMessageBox::Ok);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
    box->show();
    QCoreApplication::processEvents();
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(line));
    box->hide();
}

}  // namespace
