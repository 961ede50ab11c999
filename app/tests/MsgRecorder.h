#pragma once

#include "MsgBox.h"

#include <QStringList>

// Records the message boxes shown while it lives and answers them with a fixed answer.
class MsgRecorder {
public:
    explicit MsgRecorder(bool answer = false) {
        m_previous = CMsgBox::SetPresenter([this, answer](QWidget*, const CMsgBox::SRequest& request) {
            texts << request.text;
            captions << request.caption;
            return answer;
        });
    }
    ~MsgRecorder() { CMsgBox::SetPresenter(std::move(m_previous)); }

    QStringList texts;
    QStringList captions;

private:
    CMsgBox::Presenter m_previous;
};
