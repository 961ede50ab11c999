#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

// The program's modal message boxes. Texts may use "\r\n" line breaks as the records do.
//
// When nobody can answer a box (the offscreen platform, or a screenshot run), the box is not
// shown: its text goes to standard error and the default answer is taken, so that the program
// never waits for a click that cannot come. Tests replace the presenter to see and answer
// the boxes themselves.
class CMsgBox {
public:
    enum class Icon { Information, Warning, Critical, Question };
    enum class Buttons { Ok, YesNo, OkCancel };

    struct SRequest {
        QString caption;
        QString text;
        Icon icon;
        Buttons buttons;
        bool defaultAccept;  // Yes / OK preselected
    };
    // Returns true for OK or Yes.
    using Presenter = std::function<bool(QWidget* parent, const SRequest& request)>;

    static void Show(QWidget* parent, const QString& text, Icon icon = Icon::Warning,
                     const QString& caption = DefaultCaption());
    // True for Yes. No is preselected unless defaultYes is set.
    static bool AskYesNo(QWidget* parent, const QString& text, Icon icon = Icon::Question,
                         bool defaultYes = false, const QString& caption = DefaultCaption());
    // True for OK. OK is preselected.
    static bool AskOkCancel(QWidget* parent, const QString& text, Icon icon = Icon::Question,
                            const QString& caption = DefaultCaption());

    static QString DefaultCaption();
    // The box the real presenter shows for a request (its text with plain line breaks), with
    // the buttons and the preselected one; it reports `accept` when the request is accepted.
    static std::unique_ptr<QMessageBox> Build(QWidget* parent, const SRequest& request,
                                              int* accept = nullptr);
    // Replaces the presenter (none restores the real boxes); returns the previous one.
    static Presenter SetPresenter(Presenter presenter);
    // Forces the unattended behaviour even on a real display (screenshot runs).
    static void SetUnattended(bool unattended);
    // True when nobody is at the program: the offscreen platform or a screenshot run.
    static bool IsUnattended();

private:
    static bool Present(QWidget* parent, const SRequest& request);
};
