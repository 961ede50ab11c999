#pragma once

#include <memory>

#include "WbnSvcCltUI.h"

class QWidget;

// The plain stand-in used until the service windows are installed: Qt's message box and input
// dialog, a small text-only progress window.
class CWbnSvcCltDefaultUI : public IWbnSvcCltUI {
public:
    CWbnSvcCltDefaultUI();
    ~CWbnSvcCltDefaultUI() override;

    void ShowMessage(QWidget* wnd, const std::string& text) override;
    void ShowProgress(QWidget* wnd, const std::string& text) override;
    void HideProgress() override;
    bool ShowNotice(QWidget* wnd, const std::string& text, const std::string& title,
                    const std::string& question, bool showOk) override;
    bool AskHandle(QWidget* wnd, std::string* name) override;
    void OpenUrl(const std::string& url) override;

private:
    std::unique_ptr<QWidget> m_progress;
};
