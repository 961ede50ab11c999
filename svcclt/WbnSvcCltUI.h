#pragma once

#include <string>

class QWidget;

// What the service client shows the user: message boxes, the progress window of a blocking
// request, the notice dialog and the handle dialog. The library's logic talks only to this
// interface, so it runs the same with the real windows and with a test's recording stand-in.
// Every text is UTF-8; every call comes on the caller's (interface) thread.
class IWbnSvcCltUI {
public:
    virtual ~IWbnSvcCltUI() = default;

    // A warning message box titled "Tumvar".
    virtual void ShowMessage(QWidget* wnd, const std::string& text) = 0;
    // The progress window over wnd (empty text: the window's own); HideProgress closes it.
    virtual void ShowProgress(QWidget* wnd, const std::string& text) = 0;
    virtual void HideProgress() = 0;
    // The notice dialog; with showOk it asks question and answers whether OK was chosen.
    virtual bool ShowNotice(QWidget* wnd, const std::string& text, const std::string& title,
                            const std::string& question, bool showOk) = 0;
    // The handle dialog; false when cancelled, else the entered name (not empty) in *name.
    virtual bool AskHandle(QWidget* wnd, std::string* name) = 0;
    // Opens an address with the system's shell.
    virtual void OpenUrl(const std::string& url) = 0;
};
