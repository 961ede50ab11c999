#pragma once

#include <QWidget>

#include <memory>

class CPageCtrl;

// The single view of the main window: the parent of every page. Page switches are posted to
// it so that the handler that asked for one finishes first.
class CWbn3View : public QWidget {
    Q_OBJECT

public:
    CWbn3View(QWidget* parent, QSize screen, int layoutMode);
    ~CWbn3View() override;

    CPageCtrl& GetPageCtrl() const { return *m_pageCtrl; }

protected:
    bool event(QEvent* event) override;

private:
    // The room was closed under the user: say so and return to the start page.
    void OnRoomClosed(int code);

    std::unique_ptr<CPageCtrl> m_pageCtrl;
};
