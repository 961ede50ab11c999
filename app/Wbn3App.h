#pragma once

#include "CommandLine.h"

#include <QObject>

#include <memory>

class CInstanceLock;
class CMainFrame;

// The application: start-up in the order the program depends on (single instance, settings,
// main window, command-line file) and shut-down (settings saved, lock released). A screenshot
// run skips the single-instance lock and leaves the stored settings untouched.
class CWbn3App : public QObject {
    Q_OBJECT

public:
    // Exit codes.
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_FAILED = 1;
    static constexpr int EXIT_ALREADY_RUNNING = 3;

    CWbn3App();
    ~CWbn3App() override;

    // Brings the program up; false (with the exit code in exitCode) when it must end at once.
    bool InitInstance(const CCommandLine& commandLine, int* exitCode);
    // Saves the settings and releases the single-instance lock; returns the exit code.
    int ExitInstance(int exitCode);
    // Start-up, the event loop and shut-down.
    int Run(const CCommandLine& commandLine);

    // Sets the organisation and application names, the style and the gothic font of the
    // standard controls, and Qt's own texts in Japanese.
    static void SetupApplication();
    // Installs Qt's Japanese translations (Debian package qt6-translations-l10n) once, so that
    // the standard buttons and the file dialog speak the program's language; false when they
    // are not installed, and Qt's English texts stay.
    static bool LoadQtTranslations();

    CMainFrame* GetMainFrame() const { return m_frame.get(); }

private:
    void ArmScreenshot(const CCommandLine& commandLine);
    void ShowRequestedPage(const CCommandLine& commandLine);

    std::unique_ptr<CInstanceLock> m_lock;
    std::unique_ptr<CMainFrame> m_frame;
    bool m_screenshot = false;
};
