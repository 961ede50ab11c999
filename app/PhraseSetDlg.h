#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

// The one-field dialog that asks for a fixed chat phrase (at most 64 characters).
class CPhraseSetDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int TEXT_MAX = 64;

    CPhraseSetDlg(QWidget* parent, const QString& text);

    QString GetText() const;
    QLineEdit* GetEdit() const { return m_edit; }

    // Shows the dialog prefilled with text; on OK, text holds the entry (trimmed) and the
    // result is true. Nobody answers in an unattended run: the result is then false.
    static bool Ask(QWidget* parent, QString* text);

    // Replaces the way Ask gets its answer (tests); none restores the dialog. The presenter
    // gets the prefilled text and returns OK or Cancel, changing the text as a user would.
    using Presenter = std::function<bool(QString& text)>;
    static Presenter SetPresenter(Presenter presenter);

private:
    QLineEdit* m_edit;
};
