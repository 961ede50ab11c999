#pragma once

#include <QDialog>

class QComboBox;

// The rule choice before a solo game (332 x 167): a rule and a time limit. OK stores both in
// the game controller.
class CSelectRuleDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int WIDTH = 332;
    static constexpr int HEIGHT = 167;
    enum { CMD_OK = 1, CMD_CANCEL = 2 };

    explicit CSelectRuleDlg(QWidget* parent);

    QComboBox* GetRuleList() const { return m_rules; }
    QComboBox* GetTimeList() const { return m_times; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QComboBox* m_rules;
    QComboBox* m_times;
};
