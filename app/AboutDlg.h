#pragma once

#include <QDialog>

// The program's About box: name, version and the libraries it is built on.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int WIDTH = 380;
    static constexpr int HEIGHT = 230;

    explicit CAboutDlg(QWidget* parent);

    static QString VersionText();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
